// The game's web page in headless Chromium, driven by puppeteer-core.
//
//   node tests/web/page_test.mjs BUILD_WEB_DIR GOLDEN_START_PNG
//
// Serves BUILD_WEB_DIR (scripts/web's build/web) from a local server, loads
// the page and checks, on the canvas's own pixels:
//   - the first frame equals the headless first frame (the golden start
//     frame) in the regions that do not depend on the random blocks or the
//     measured frame rate;
//   - Right and Left move the block sideways, Alt turns it, Space drops it;
//   - P pauses (two pictures 1 s apart are equal) and P resumes;
//   - a page that was hidden comes back paused;
//   - the page logs no error, and the game reports at least 50 frames/s;
//   - the page as players use it: touch, phone and desktop layouts, the
//     page's own buttons, the end of a game and Play again, the kept mute
//     setting, a gamepad (play_tests.mjs).
// Also prints the time from navigation to the first frame, the frame rate,
// the share of the page's main thread that was busy while playing and the
// time from an input to the changed picture. A failed check leaves a
// screenshot of its page in BUILD_WEB_DIR/../web-page-test/.
// Exits 0 when every check passed.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

import { instrument, pageHelpers, playTests } from "./play_tests.mjs";

const [webDir, goldenPath] = process.argv.slice(2);
if (!webDir || !goldenPath) {
  console.error("usage: node page_test.mjs BUILD_WEB_DIR GOLDEN_START_PNG");
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const shotFolder = path.join(path.resolve(webDir), "..", "web-page-test");
fs.rmSync(shotFolder, { recursive: true, force: true });
let passed = 0;
let failed = 0;
let shownPage = null;  // the page a failed check takes its screenshot of
const shots = [];
function check(name, ok, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
  if (ok || !shownPage) return;
  fs.mkdirSync(shotFolder, { recursive: true });
  const file = path.join(shotFolder, `${failed}-${name.replace(/[^A-Za-z0-9]+/g, "-").slice(0, 60)}.png`);
  shots.push(shownPage.screenshot({ path: file }).then(() => console.log(`     screenshot: ${file}`),
                                                         () => {}));
}
// Every page a test opens: its errors are collected, and it is the page a
// failed check shows from now on.
const errors = [];
function watch(page) {
  shownPage = page;
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(error.message));
}

// A static server for the page's folder, plus the golden frame at /golden.png.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png" };
const server = http.createServer((request, response) => {
  const url = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  const file = url === "/golden.png" ? goldenPath
    : path.join(webDir, url === "/" ? "index.html" : path.normalize(url));
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(data);
  });
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--autoplay-policy=no-user-gesture-required", "--window-size=800,600"],
});
let exitCode = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  watch(page);
  await page.evaluateOnNewDocument(instrument);

  await page.goto(address);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined,
                             { timeout: 60000 });
  await page.focus("#canvas");

  // The canvas's pixels as RGBA bytes, and helpers over them, inside the page.
  await page.evaluate(pageHelpers);

  // First frame against the headless one. Left out: the next-block panel
  // and the falling block with its shadow (random), and the frame-rate line.
  const regions = {
    "score table": [480, 8, 632, 172],
    "board, front": [150, 385, 560, 480],
    "board, left corner": [0, 250, 230, 392],
    "board, right corner": [430, 200, 640, 385],
    "speed lines": [0, 412, 150, 460],
  };
  // Pixels of the page's picture that differ from the golden start frame,
  // by region name.
  const regionsEqualGolden = (shown, names) => shown.evaluate(async (boxes) => {
    const frame = window.framePixels();
    const blob = await (await fetch("/golden.png")).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none",
                                                   premultiplyAlpha: "none" });
    const scratch = new OffscreenCanvas(640, 480).getContext("2d");
    scratch.drawImage(bitmap, 0, 0);
    const golden = scratch.getImageData(0, 0, 640, 480).data;
    const result = {};
    for (const [name, box] of boxes) {
      let differing = 0;
      for (let y = box[1]; y < box[3]; y++)
        for (let x = box[0]; x < box[2]; x++)
          for (let c = 0; c < 3; c++)
            if (frame[(y * 640 + x) * 4 + c] !== golden[(y * 640 + x) * 4 + c]) { differing++; break; }
      result[name] = differing;
    }
    return result;
  }, names.map((name) => [name, regions[name]]));
  const firstFrame = await regionsEqualGolden(page, Object.keys(regions));
  for (const [name, differing] of Object.entries(firstFrame))
    check(`first frame equals the headless one: ${name}`, differing === 0, `${differing} pixels differ`);

  const box = () => page.evaluate(() => window.blockBox(window.framePixels()));
  const played = () => page.evaluate(() => window.playedSounds.slice());
  const tap = async (key) => { await page.keyboard.press(key); await sleep(300); };

  // A move needs its arrow held for a tenth of a second. Moving along a board
  // axis shifts the block 12 pixels sideways; sinking never does.
  const hold = async (key) => {
    await page.keyboard.down(key);
    await sleep(180);
    await page.keyboard.up(key);
    await sleep(300);
  };
  let before = await box();
  await hold("ArrowRight");
  let after = await box();
  check("Right moves the block", before && after && after.cx - before.cx >= 8,
        `centre ${before && before.cx} -> ${after && after.cx}`);
  before = after;
  await hold("ArrowLeft");
  after = await box();
  check("Left moves the block back", before && after && before.cx - after.cx >= 8,
        `centre ${before && before.cx} -> ${after && after.cx}`);

  await tap("Alt");
  check("Alt turns the block (turn sound)", (await played()).includes(1),
        `sounds ${JSON.stringify(await played())}`);

  before = await box();
  await tap("Space");
  await sleep(700);
  after = await box();
  const sounds = await played();
  check("Space drops the block (drop sound, gone from above the board)",
        sounds.includes(2) && (after === null || after.y0 > before.y0 + 40),
        `sounds ${JSON.stringify(sounds)}, top ${before && before.y0} -> ${after && after.y0}`);

  // Pause: the picture stands still; resumed, it moves again.
  const frameHash = () => page.evaluate(() => window.frameHash());
  await tap("KeyP");
  const paused1 = await frameHash();
  await sleep(1000);
  check("P pauses: two pictures 1 s apart are equal", paused1 === await frameHash());
  await tap("KeyP");
  const running1 = await frameHash();
  await sleep(1000);
  check("P resumes: the picture moves again", running1 !== await frameHash());

  // Measured while playing: the game's frame rate and the busy share of the
  // page's main thread.
  const metrics1 = await page.metrics();
  await sleep(3000);
  const metrics2 = await page.metrics();
  const busy = (metrics2.TaskDuration - metrics1.TaskDuration) / (metrics2.Timestamp - metrics1.Timestamp);
  const fps = await page.evaluate(() => Module.framesPerSecond);
  const [firstFrameMs, readyMs] = await page.evaluate(() => [Module.firstFrameMs, Module.runtimeReadyMs]);
  check("the game reports at least 50 frames per second", fps >= 50, `${fps} frames/s`);
  console.log(`measured: first frame ${firstFrameMs.toFixed(0)} ms after navigation ` +
              `(code and data loaded after ${readyMs.toFixed(0)} ms), ` +
              `${fps} frames/s, main thread busy ${(busy * 100).toFixed(1)} % while playing`);

  // A hidden page: another tab in front, then back.
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(500);
  check("the page is hidden behind another tab",
        await page.evaluate(() => document.visibilityState) === "hidden");
  await page.bringToFront();
  await page.focus("#canvas");
  await sleep(500);
  const back1 = await frameHash();
  await sleep(1000);
  check("a page that was hidden comes back paused", back1 === await frameHash());
  await other.close();
  await tap("KeyP");
  const resumed = await frameHash();
  await sleep(500);
  check("and P resumes it", resumed !== await frameHash());

  await page.close();

  await playTests({ browser, address, check, watch, regionsEqualGolden });

  check("the pages logged no error", errors.length === 0, errors.join(" | "));
  exitCode = failed === 0 ? 0 : 1;
} catch (error) {
  check(`the browser test stopped: ${error.stack || error}`, false);
} finally {
  await Promise.all(shots);
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(exitCode);
