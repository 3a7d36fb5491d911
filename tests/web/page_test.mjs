// The game's web page in headless Chromium, driven by puppeteer-core.
//
//   node tests/web/page_test.mjs SITE_DIR GOLDEN_START_PNG
//
// Serves SITE_DIR (build/web/site, the folder scripts/web serves) from a
// local server, loads the page and checks, on the canvas's own pixels:
//   - the first frame equals the headless first frame (the golden start
//     frame) in the regions that do not depend on the random blocks or the
//     measured frame rate;
//   - Right and Left move the block sideways, Alt turns it, Space drops it;
//   - P pauses (two pictures 1 s apart are equal) and P resumes;
//   - a page that was hidden comes back paused;
//   - the Symbols box marks the cells at once, the Volume slider sets the
//     effects' gain, and a reload keeps both;
//   - the page logs no error, and the game reports at least 50 frames/s;
//   - the installable page (checkSiteFolder, checkManifest, checkOffline):
//     the folder holds only the page's files, the program's files are named
//     by their content and their compressed copies unpack to them; the
//     manifest parses, names the game and icons that exist at their sizes,
//     and Chromium finds the page installable; a page loaded once plays again
//     with no network, and a new build on the server is shown at once and
//     its service worker replaces the old build's cache;
//   - the page as players use it: touch, phone and desktop layouts, the
//     page's own buttons, the end of a game and Play again, the kept mute
//     setting, a gamepad (play_tests.mjs).
// Also prints the time from navigation to the first frame, the frame rate,
// the share of the page's main thread that was busy while playing and the
// time from an input to the changed picture. A failed check leaves a
// screenshot of its page (in PAGE_TEST_SHOTS, else the system's temporary folder).
// Exits 0 when every check passed.
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";
import { chromiumOptions, startHost } from "./host.mjs";
import { instrument, pageHelpers, playTests } from "./play_tests.mjs";

const [webDir, goldenPath] = process.argv.slice(2);
if (!webDir || !goldenPath) {
  console.error("usage: node page_test.mjs SITE_DIR GOLDEN_START_PNG");
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let passed = 0;
let failed = 0;
let shownPage = null;  // the page a failed check shows unless it names one
const shots = [];      // the screenshots being written
// A failed check leaves a screenshot of its page (in PAGE_TEST_SHOTS, else
// the system's temporary folder).
function check(name, ok, detail = "", page = shownPage) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
  if (ok || !page) return;
  const folder = process.env.PAGE_TEST_SHOTS || path.join(os.tmpdir(), "isoblocks-page-test");
  fs.mkdirSync(folder, { recursive: true });
  const shot = path.join(folder, name.replace(/[^A-Za-z0-9]+/g, "-").slice(0, 60) + ".png");
  shots.push(page.screenshot({ path: shot }).then(() => console.log(`     screenshot: ${shot}`),
                                                  (error) => console.log(`     no screenshot: ${error.message}`)));
}
const checkPage = (page, name, ok, detail = "") => check(name, ok, detail, page);
// Every page the players' tests open: its errors are collected, and it is
// the page a failed check shows from then on.
const errors = [];
function watch(page) {
  shownPage = page;
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(error.message));
}

// A static server for the page's folder, plus the golden frame at /golden.png.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };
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

// The page's own folder, as a host gets it (web/site.cmake): only the files
// the service worker keeps (and sw.js) and their Brotli and gzip copies;
// the program's files named by the start of their SHA-256 and named by the
// page; every compressed copy unpacks to its file. Returns the kept files.
function checkSiteFolder(folder) {
  const files = [];
  const walk = (relative) => {
    for (const entry of fs.readdirSync(path.join(folder, relative), { withFileTypes: true })) {
      const name = path.posix.join(relative, entry.name);
      if (entry.isDirectory()) walk(name);
      else files.push(name);
    }
  };
  walk("");
  const read = (file) => fs.readFileSync(path.join(folder, file));
  const worker = files.includes("sw.js") ? read("sw.js").toString() : "";
  const list = (name) => {
    const found = new RegExp(`^const ${name} = (\\[.*\\]);$`, "m").exec(worker);
    return found ? JSON.parse(found[1]) : [];
  };
  const versioned = list("VERSIONED");
  const kept = [...versioned, ...list("FIXED")];
  const cache = (/^const CACHE = "([^"]*)";$/m.exec(worker) || [])[1];
  check("the service worker names its cache by the version and a hash of the build",
        /^isoblocks-\d+(\.\d+)*-[0-9a-f]{12}$/.test(cache), cache);
  const known = new Set([...kept, "sw.js"]);
  const strays = files.filter((file) => !known.has(file.replace(/\.(br|gz)$/, "")));
  check("the folder holds only the page's files and their compressed copies",
        strays.length === 0, strays.join(" "));
  const missing = kept.filter((file) => !files.includes(file));
  check("every file the service worker keeps is in the folder", kept.length > 0 && missing.length === 0,
        missing.join(" "));
  const page = files.includes("index.html") ? read("index.html").toString() : "";
  const misnamed = versioned.filter((file) => {
    const hash = crypto.createHash("sha256").update(read(file)).digest("hex").slice(0, 12);
    return !file.includes(`.${hash}.`) || !page.includes(`"${file}"`);
  });
  check("the program, its code and its data are named by their content, and the page names them",
        ["js", "wasm", "data"].every((kind) => versioned.some((file) => file.endsWith("." + kind))) &&
        misnamed.length === 0, `${versioned.join(" ")}; wrong: ${misnamed.join(" ")}`);
  const uncompressed = versioned.filter(
    (file) => [".br", ".gz"].some((copy) => !files.includes(file + copy)));
  const stale = files.filter((file) => /\.(br|gz)$/.test(file)).filter((copy) => {
    const unpack = copy.endsWith(".br") ? zlib.brotliDecompressSync : zlib.gunzipSync;
    return !unpack(read(copy)).equals(read(copy.slice(0, -3)));
  });
  check("the program's files have Brotli and gzip copies, and every copy unpacks to its file",
        uncompressed.length === 0 && stale.length === 0,
        `without copies: ${uncompressed.join(" ")}; differing: ${stale.join(" ")}`);
  return kept;
}

// The manifest as Chromium reads it: it parses, names the game, its start
// and a standalone display with colours, and icons of 192 x 192 and
// 512 x 512, one of them maskable; every icon it or the page names loads and
// is a picture of its stated size; Chromium reports nothing that keeps the
// page from being installed.
async function checkManifest(page) {
  const cdp = await page.createCDPSession();
  const { url, errors, data } = await cdp.send("Page.getAppManifest");
  let manifest = null;
  try {
    manifest = JSON.parse(data);
  } catch {
    // reported below
  }
  await checkPage(page, "the page links a manifest that parses without errors",
                  url && manifest && errors.length === 0, `${url}: ${JSON.stringify(errors)}`);
  manifest = manifest || {};
  const colour = /^#[0-9a-f]{6}$/i;
  check("the manifest names the game, its start page and a standalone display with its colours",
        manifest.name === "isoblocks" && manifest.short_name === "isoblocks" && manifest.start_url &&
        manifest.display === "standalone" && colour.test(manifest.theme_color) &&
        colour.test(manifest.background_color), JSON.stringify(manifest).slice(0, 300));
  const icons = manifest.icons || [];
  check("the manifest's icons are 192 x 192 and 512 x 512, one of them maskable",
        ["192x192", "512x512"].every((size) => icons.some((icon) => icon.sizes === size)) &&
        icons.some((icon) => (icon.purpose || "").split(" ").includes("maskable")),
        JSON.stringify(icons));
  const loaded = await page.evaluate(async (manifestUrl, icons) => {
    const named = icons.map((icon) => ({ src: new URL(icon.src, manifestUrl).href,
                                         sizes: icon.sizes }));
    for (const link of document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]'))
      named.push({ src: link.href, sizes: link.sizes.value, rel: link.rel });
    for (const icon of named) {
      const response = await fetch(icon.src, { cache: "no-store" });
      try {
        const picture = await createImageBitmap(await response.blob());
        icon.found = `${response.status} ${picture.width}x${picture.height}`;
      } catch {
        icon.found = `${response.status}, no picture`;
      }
    }
    return named;
  }, url, icons);
  check("the page links a favicon and an apple-touch-icon",
        ["icon", "apple-touch-icon"].every((rel) => loaded.some((icon) => icon.rel === rel)));
  for (const icon of loaded)
    check(`icon ${icon.src.replace(/^.*\//, "")} loads as a ${icon.sizes} picture`,
          icon.found === `200 ${icon.sizes}`, icon.found);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  await checkPage(page, "Chromium finds the page installable", installabilityErrors.length === 0,
                  JSON.stringify(installabilityErrors));
  await cdp.detach();
}

// In a page: the outcome of the service worker's update to the one on the
// server, whose cache is named `cache`, as [its last state ("activated",
// "redundant", or "no end in 30 s"), the cache names then]. An update the
// browser started itself (on a navigation) is followed to its end; otherwise
// one is started.
async function updateWorker(cache) {
  const registration = await navigator.serviceWorker.getRegistration();
  const active = registration.active;
  let worker = registration.installing || registration.waiting ||
    (active && active.state === "activating" ? active : null);
  if (!worker && !(await caches.keys()).includes(cache)) {
    const found = new Promise((resolve) => registration.addEventListener(
      "updatefound", () => resolve(registration.installing), { once: true }));
    await registration.update();
    worker = registration.installing || await found;
  }
  let state = "activated";
  if (worker) {
    state = await new Promise((resolve) => {
      const ended = () => ["activated", "redundant"].includes(worker.state);
      if (ended()) resolve(worker.state);
      worker.addEventListener("statechange", () => { if (ended()) resolve(worker.state); });
      setTimeout(() => resolve("no end in 30 s"), 30000);
    });
  }
  return [state, await caches.keys()];
}

// Without a network and with a new build: in a profile of its own, the page
// from web/serve.py is loaded once; with the server stopped, a reload plays
// (served by the service worker). Then the server comes back on the same
// address, first with a worker whose list of files the page on the server
// does not match (it must keep nothing), then with a next build (another
// cache name, a marked page): a reload shows the marked page at once, and
// the new worker replaces the first build's cache with its own.
async function checkOffline(browser, kept) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  const firstFrame = () => page.waitForFunction(
    () => window.Module && Module.firstFrameMs !== undefined, { timeout: 60000 });
  const cacheNames = () => page.evaluate(() => caches.keys());
  // Another build: a copy of the folder in `scratch`/NAME with each file of
  // `changes` changed by its function (its compressed copies removed).
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "isoblocks-builds-"));
  const otherBuild = (name, changes) => {
    const folder = path.join(scratch, name);
    fs.cpSync(webDir, folder, { recursive: true });
    for (const [file, change] of Object.entries(changes)) {
      const where = path.join(folder, file);
      fs.writeFileSync(where, change(fs.readFileSync(where, "utf8"), folder));
      for (const copy of [".br", ".gz"]) fs.rmSync(where + copy, { force: true });
    }
    return folder;
  };
  const port = () => new URL(host.address).port;
  let host = await startHost(webDir);
  try {
    await page.goto(host.address);
    await firstFrame();
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 30000 });
    const [name] = await cacheNames();
    const stored = await page.evaluate(
      async (name) => (await (await caches.open(name)).keys()).length, name);
    check("a first visit keeps the build's files in one cache", (await cacheNames()).length === 1 &&
          stored === kept.length, `${name}: ${stored} of ${kept.length} files`);

    await host.stop();
    const offline = await page.reload();
    const served = Boolean(offline && offline.fromServiceWorker());
    await checkPage(page, "with no network a reload is served by the service worker", served,
                    offline ? `status ${offline.status()}` : "no response");
    if (served) {
      await firstFrame();
      await page.focus("#canvas");
      await page.evaluate(pageHelpers);
      const box = () => page.evaluate(() => window.blockBox(window.framePixels()));
      const before = await box();
      await page.keyboard.down("ArrowRight");
      await sleep(180);
      await page.keyboard.up("ArrowRight");
      await sleep(300);
      const after = await box();
      await checkPage(page, "and the page plays: Right moves the block",
                      before && after && after.cx - before.cx >= 8,
                      `centre ${before && before.cx} -> ${after && after.cx}`);
    }

    // A worker whose page on the server names other files than its own
    // (a build put there while it installs) keeps nothing.
    const wasm = kept.find((file) => file.endsWith(".wasm"));
    const renamed = wasm.replace(/\.[0-9a-f]{12}\./, ".000000000000.");
    const mixed = otherBuild("mixed", {
      "sw.js": (text, folder) => {
        fs.copyFileSync(path.join(folder, wasm), path.join(folder, renamed));
        return text.replace(/^const CACHE = "([^"]*)";$/m, 'const CACHE = "$1-mixed";')
          .replace(`"${wasm}"`, `"${renamed}"`);
      },
    });
    host = await startHost(mixed, port());
    const outcome = await page.evaluate(updateWorker, name + "-mixed");
    check("a worker whose page names another build's files keeps nothing and leaves the old cache",
          outcome[0] === "redundant" && outcome[1].join() === name, JSON.stringify(outcome));
    await host.stop();

    const next = otherBuild("next", {
      "index.html": (text) => text.replace("<head>", '<head>\n<meta name="build" content="next">'),
      "sw.js": (text) => text.replace(/^const CACHE = "([^"]*)";$/m, 'const CACHE = "$1-next";'),
    });
    host = await startHost(next, port());
    await page.reload();
    await firstFrame();
    await checkPage(page, "online again, a new build's page is shown at once",
                    await page.$('meta[name="build"]') !== null);
    const replaced = await page.evaluate(updateWorker, name + "-next");
    check("the new build's service worker replaces the old cache by its own",
          replaced[0] === "activated" && replaced[1].join() === name + "-next", JSON.stringify(replaced));
    check("the page logged no error, with or without a network", errors.length === 0,
          errors.join(" | "));
  } finally {
    await host.stop();
    await context.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

const browser = await puppeteer.launch(chromiumOptions);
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

  // The page's own settings. The next-block panel's cells get their marks
  // with the next frame; the box and the slider are kept in the browser.
  const panel = () => page.evaluate(() => {
    const pixels = window.framePixels();
    let hash = 0;
    for (let y = 40; y < 130; y++)
      for (let x = 10; x < 170; x++) hash = (hash * 31 + pixels[(y * 640 + x) * 4 + 1]) | 0;
    return hash;
  });
  const keptValue = (name) => page.evaluate((name) => localStorage.getItem("isoblocks." + name), name);
  // Clicked from the page's script. Off again, the preview is plain again; a
  // block entering meanwhile would change it too, so that is tried three times.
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
  check("and is kept in the browser", (await keptValue("symbols")) === "true");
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
  check("and is kept in the browser", (await keptValue("volume")) === "40");
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined,
                             { timeout: 60000 });
  const restored = await page.evaluate(() => [document.getElementById("symbols").checked,
                                              document.getElementById("volume").value,
                                              Module.effectsVolume]);
  check("a reload keeps both", restored[0] === true && restored[1] === "40" && restored[2] === 0.4,
        JSON.stringify(restored));

  // The installable page.
  const kept = checkSiteFolder(webDir);
  await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 30000 });
  await checkManifest(page);
  await checkOffline(browser, kept);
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
