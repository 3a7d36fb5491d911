// The web page as a whole, measured side by side in one run, in Debian's
// headless Chromium (puppeteer-core from tests/web; run `npm ci` there first):
//
//   node bench/web_page.mjs [--rounds N] [SITE_DIR]
//
// SITE_DIR is the folder scripts/web serves (default build/web/site), served
// by web/serve.py twice: as it is (Brotli or gzip copies sent) and --plain
// (the raw files). Prints
//   - the page's weight: each file raw and as its Brotli and gzip copies;
//   - navigation to the first frame, the median of N rounds taken by turns,
//     each a first visit in a profile of its own: locally and with Chromium's
//     "Fast 3G" throttling, compressed and raw, and a second visit under
//     Fast 3G that the service worker serves (its own requests throttled
//     too: it asks the network for the page first);
//   - frames per second on a phone profile (Pixel 5), with the CPU as it is
//     and throttled 4x (page.emulateCPUThrottling(4)): the browser's frame
//     rate (one game frame per browser frame), the game's own figure and the
//     busy share of the page's main thread, over 5 s of play.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromiumOptions, startHost } from "../tests/web/host.mjs";

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const require = createRequire(path.join(root, "tests/web/package.json"));
const puppeteer = require("puppeteer-core");
const { KnownDevices, PredefinedNetworkConditions } = puppeteer;

const options = process.argv.slice(2);
let rounds = 3;
const roundsAt = options.indexOf("--rounds");
if (roundsAt >= 0) rounds = Number(options.splice(roundsAt, 2)[1]);
const site = options[0] || path.join(root, "build/web/site");
if (!(rounds >= 1) || !fs.existsSync(path.join(site, "index.html"))) {
  console.error("usage: node bench/web_page.mjs [--rounds N] [SITE_DIR]  (scripts/web --build makes it)");
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1).padStart(8);

// Page weight, from the folder itself.
const files = [];
const walk = (relative) => {
  for (const entry of fs.readdirSync(path.join(site, relative), { withFileTypes: true })) {
    const name = path.posix.join(relative, entry.name);
    if (entry.isDirectory()) walk(name);
    else if (!/\.(br|gz)$/.test(name)) files.push(name);
  }
};
walk("");
const size = (file) => {
  const where = path.join(site, file);
  return fs.existsSync(where) ? fs.statSync(where).size : null;
};
console.log("page weight, KiB (a file without a compressed copy is sent raw)");
console.log(`${"file".padEnd(36)} ${"raw".padStart(8)} ${"brotli".padStart(8)} ${"gzip".padStart(8)}`);
const totals = [0, 0, 0];
for (const file of files.sort()) {
  const raw = size(file);
  const sizes = [raw, size(file + ".br") ?? raw, size(file + ".gz") ?? raw];
  sizes.forEach((value, i) => { totals[i] += value; });
  console.log(`${file.padEnd(36)} ${sizes.map(kb).join(" ")}`);
}
console.log(`${"all".padEnd(36)} ${totals.map(kb).join(" ")}`);

const compressed = await startHost(site);
const plain = await startHost(site, 0, ["--plain"]);
const browser = await puppeteer.launch(chromiumOptions);
const firstFrame = (page) => page.waitForFunction(
  () => window.Module && Module.firstFrameMs !== undefined, { timeout: 120000 });

// One visit in a fresh profile: milliseconds from navigation to the first
// frame. With `again`, the page is loaded once first and the service worker
// given the time to keep its files; the visit measured is the second.
async function visit(server, network, again = false) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    if (again) {
      await page.goto(server.address);
      await firstFrame(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 60000 });
      // The worker's own requests (the page, network first) get the same network.
      const worker = await context.waitForTarget((target) => target.type() === "service_worker");
      const session = await worker.createCDPSession();
      await session.send("Network.enable");
      await session.send("Network.emulateNetworkConditions", {
        offline: false, latency: network.latency, downloadThroughput: network.download,
        uploadThroughput: network.upload });
    }
    if (network) await page.emulateNetworkConditions(network);
    await page.goto(server.address, { timeout: 120000 });
    await firstFrame(page);
    return await page.evaluate(() => Module.firstFrameMs);
  } finally {
    await context.close();
  }
}

try {
  const fast3g = PredefinedNetworkConditions["Fast 3G"];
  const cases = [
    ["local, compressed", () => visit(compressed, null)],
    ["local, raw", () => visit(plain, null)],
    ["Fast 3G, compressed", () => visit(compressed, fast3g)],
    ["Fast 3G, raw", () => visit(plain, fast3g)],
    ["Fast 3G, second visit", () => visit(compressed, fast3g, true)],
  ];
  const times = cases.map(() => []);
  for (let round = 0; round < rounds; round++)
    for (const [i, [, measure]] of cases.entries()) times[i].push(await measure());
  console.log(`\nnavigation to first frame, ms: median of ${rounds} rounds taken by turns ` +
              `(Fast 3G: ${fast3g.download * 8 / 1000} kbit/s down, ${fast3g.latency} ms latency)`);
  for (const [i, [name]] of cases.entries())
    console.log(`${name.padEnd(24)} ${median(times[i]).toFixed(0).padStart(7)}   ` +
                `(${times[i].map((t) => t.toFixed(0)).join(" ")})`);
  const ratio = median(times[3]) / median(times[2]);
  console.log(`Fast 3G raw / compressed: ${ratio.toFixed(2)}`);

  // Frame rate on the phone, the CPU as it is and throttled 4x, by turns.
  const phone = KnownDevices["Pixel 5"];
  const rates = { 1: [], 4: [] };
  for (let round = 0; round < rounds; round++) {
    for (const slowdown of [1, 4]) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate(phone);
      await page.emulateCPUThrottling(slowdown);
      await page.goto(compressed.address);
      await firstFrame(page);
      await sleep(1000);
      const before = await page.metrics();
      const frames = await page.evaluate(() => new Promise((resolve) => {
        let count = 0;
        const start = performance.now();
        const tick = (now) => {
          count++;
          if (now - start < 5000) requestAnimationFrame(tick);
          else resolve(count * 1000 / (now - start));
        };
        requestAnimationFrame(tick);
      }));
      const after = await page.metrics();
      const game = await page.evaluate(() => Module.framesPerSecond);
      const busy = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
      rates[slowdown].push({ frames, game, busy });
      await context.close();
    }
  }
  console.log(`\nframes per second on a Pixel 5 profile: median of ${rounds} rounds of 5 s, by turns`);
  console.log(`${"CPU".padEnd(24)} ${"browser".padStart(8)} ${"game".padStart(8)} ${"busy %".padStart(8)}`);
  for (const slowdown of [1, 4]) {
    const of = (key) => median(rates[slowdown].map((rate) => rate[key]));
    console.log(`${(slowdown === 1 ? "as it is" : "throttled 4x").padEnd(24)} ` +
                `${of("frames").toFixed(1).padStart(8)} ${of("game").toFixed(1).padStart(8)} ` +
                `${(of("busy") * 100).toFixed(1).padStart(8)}`);
  }
} finally {
  await browser.close();
  await Promise.all([compressed.stop(), plain.stop()]);
}
