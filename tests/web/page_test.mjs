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
//   - the Symbols box marks the cells at once, the Volume slider sets the
//     effects' gain, and a reload keeps both;
//   - the page logs no error, and the game reports at least 50 frames/s.
// Also prints the time from navigation to the first frame, the frame rate
// and the share of the page's main thread that was busy while playing.
// Exits 0 when every check passed.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [webDir, goldenPath] = process.argv.slice(2);
if (!webDir || !goldenPath) {
  console.error("usage: node page_test.mjs BUILD_WEB_DIR GOLDEN_START_PNG");
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let passed = 0;
let failed = 0;
function check(name, ok, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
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
  const errors = [];
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(error.message));
  // Every effect started, by its sound number (load order: 1 turn, 2 drop, 3 land, ...).
  await page.evaluateOnNewDocument(() => {
    window.playedSounds = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      const audio = window.Module && Module.webAudio;
      window.playedSounds.push(audio ? audio.buffers.indexOf(this.buffer) : -1);
      return start.apply(this, args);
    };
    // Every gain node made, for the volume each effect plays at.
    window.gains = [];
    const createGain = BaseAudioContext.prototype.createGain;
    BaseAudioContext.prototype.createGain = function (...args) {
      const gain = createGain.apply(this, args);
      window.gains.push(gain);
      return gain;
    };
  });

  await page.goto(address);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined,
                             { timeout: 60000 });
  await page.focus("#canvas");

  // The canvas's pixels as RGBA bytes, and helpers over them, inside the page.
  await page.evaluate(() => {
    const context = document.getElementById("canvas").getContext("2d");
    window.framePixels = () => context.getImageData(0, 0, 640, 480).data;
    window.sameRegion = (a, b, [x0, y0, x1, y1]) => {
      let differing = 0;
      for (let y = y0; y < y1; y++)
        for (let x = x0; x < x1; x++)
          for (let c = 0; c < 3; c++)
            if (a[(y * 640 + x) * 4 + c] !== b[(y * 640 + x) * 4 + c]) { differing++; break; }
      return differing;
    };
    // Bounding box of the strongly coloured pixels between the two panels and
    // above the board: the falling block and its outline.
    window.blockBox = (pixels) => {
      let x0 = 640, y0 = 480, x1 = -1, y1 = -1;
      for (let y = 0; y < 200; y++) {
        for (let x = 175; x < 475; x++) {
          const i = (y * 640 + x) * 4;
          const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
          if (Math.max(r, g, b) - Math.min(r, g, b) < 90) continue;
          x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
        }
      }
      return x1 < 0 ? null : { x0, y0, x1, y1, cx: (x0 + x1) / 2 };
    };
  });

  // First frame against the headless one. Left out: the next-block panel
  // and the falling block with its shadow (random), and the frame-rate line.
  const regions = {
    "score table": [480, 8, 632, 172],
    "board, front": [150, 385, 560, 480],
    "board, left corner": [0, 250, 230, 392],
    "board, right corner": [430, 200, 640, 385],
    "speed lines": [0, 412, 150, 460],
  };
  const firstFrame = await page.evaluate(async (regions) => {
    const frame = window.framePixels();
    const blob = await (await fetch("/golden.png")).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none",
                                                   premultiplyAlpha: "none" });
    const scratch = new OffscreenCanvas(640, 480).getContext("2d");
    scratch.drawImage(bitmap, 0, 0);
    const golden = scratch.getImageData(0, 0, 640, 480).data;
    const result = {};
    for (const [name, box] of Object.entries(regions)) result[name] = window.sameRegion(frame, golden, box);
    return result;
  }, regions);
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
  const frameHash = () => page.evaluate(() => {
    let hash = 0;
    for (const byte of window.framePixels()) hash = (hash * 31 + byte) | 0;
    return hash;
  });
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

  // The page's own settings. The next-block panel's cells get their marks
  // with the next frame; the box and the slider are kept in the browser.
  const panel = () => page.evaluate(() => {
    const pixels = window.framePixels();
    let hash = 0;
    for (let y = 40; y < 130; y++)
      for (let x = 10; x < 170; x++) hash = (hash * 31 + pixels[(y * 640 + x) * 4 + 1]) | 0;
    return hash;
  });
  const kept = (name) => page.evaluate((name) => localStorage.getItem("isoblocks." + name), name);
  // Clicked from the page's script, which leaves the focus on the game (a
  // click of the mouse takes it, and the game pauses as on any loss of it).
  // Off again, the preview is plain again; a block entering meanwhile would
  // change it too, so that is tried three times.
  const toggle = async () => {
    await page.evaluate(() => document.getElementById("symbols").click());
    await sleep(300);
    return panel();
  };
  let marks = false;
  for (let i = 0; i < 3 && !marks; i++) {
    const plainPanel = await panel();
    const markedPanel = await toggle();
    marks = markedPanel !== plainPanel && (await toggle()) === plainPanel;
  }
  check("the Symbols box marks the cells of the preview, and unmarks them", marks);
  await toggle();
  check("and is kept in the browser", (await kept("symbols")) === "true");
  await page.evaluate(() => {
    const slider = document.getElementById("volume");
    slider.value = "40";
    slider.dispatchEvent(new Event("input"));
  });
  await page.focus("#canvas");
  // The effects started from now on: a turn or a drop, once a block is in the air.
  const gainsBefore = await page.evaluate(() => window.gains.length);
  let newGains = [];
  for (let i = 0; i < 5 && newGains.length === 0; i++) {
    await tap("Alt");
    await tap("Space");
    newGains = await page.evaluate((from) => window.gains.slice(from).map((g) => g.gain.value),
                                   gainsBefore);
  }
  check("the Volume slider sets the effects' gain",
        newGains.length > 0 && newGains.every((gain) => Math.abs(gain - 0.4) < 0.01),
        `gains ${JSON.stringify(newGains)}`);
  check("and is kept in the browser", (await kept("volume")) === "40");
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined,
                             { timeout: 60000 });
  const restored = await page.evaluate(() => [document.getElementById("symbols").checked,
                                              document.getElementById("volume").value,
                                              Module.effectsVolume]);
  check("a reload keeps both", restored[0] === true && restored[1] === "40" && restored[2] === 0.4,
        JSON.stringify(restored));

  check("the page logged no error", errors.length === 0, errors.join(" | "));
  exitCode = failed === 0 ? 0 : 1;
} catch (error) {
  console.log(`FAIL the browser test stopped: ${error.stack || error}`);
  failed++;
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(exitCode);
