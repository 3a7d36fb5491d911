// The page as players use it, run by page_test.mjs in the same browser:
//   - phone profiles in portrait and landscape: the whole picture fits with
//     no scrolling, and every touch control shows, at least 48 px, off the
//     picture, with its accessible name; desktop sizes from 320 x 240 to 4K
//     show the whole picture (1:1 in a 640 x 480 window) and never scroll,
//     and a 640 x 480 frame that may not go full screen shows the picture 1:1
//     and no Full screen button;
//   - holding Left by touch for 0.5 s moves the block as holding the key
//     does, from the same seed (?seed=N); touch Pause freezes the picture and
//     resumes it; touch Drop alone reaches the game-over message, and Play
//     again starts a new game in the same page; swipes and a double tap
//     neither scroll, zoom nor navigate; two fingers hold Left and tap Turn;
//     a key hides the touch controls and a touch brings them back;
//   - desktop: clicks on the margins and the page's buttons, and Tab, do not
//     pause; Esc ends the game and Enter plays again without a reload; P and
//     M go by the letter on the key; mute is kept in the browser, a damaged
//     value meaning the default;
//   - a gamepad (a stub of navigator.getGamepads, plugged in while the page
//     runs) moves, turns, drops, pauses and resumes, ends and plays again,
//     and hides the touch controls.
// Measures the time from a key press to the changed picture (P and Alt) and
// from a touch of Turn, each the median of 16 presses.
import { KnownDevices } from "puppeteer-core";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const Seed = 7;
const ControlNames = ["Up", "Left", "Right", "Down", "Turn", "Drop", "Pause", "Mute"];

// Runs before any script of the page: the sounds started (by sound number:
// 1 turn, 2 drop, ...) and the gain nodes made, a log of the picture's changes for the latency
// measurement, the times of key and touch input, and a gamepad slot the
// test can plug a pad into.
export function instrument() {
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
  window.puts = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const result = put.call(this, image, ...rest);
    if (window.probe) window.puts.push({ t: performance.now(), probe: window.probe(image.data) });
    return result;
  };
  // When the page got each key or touch, and when the browser stamped it.
  window.inputTimes = [];
  for (const type of ["keydown", "pointerdown"])
    window.addEventListener(type, (event) => window.inputTimes.push([performance.now(), event.timeStamp]), true);
  window.fakePads = [null, null, null, null];
  navigator.getGamepads = () => window.fakePads;
}

// Helpers inside the page, over the canvas's own pixels.
export function pageHelpers() {
  const context = document.getElementById("canvas").getContext("2d");
  window.framePixels = () => context.getImageData(0, 0, 640, 480).data;
  window.frameHash = () => {
    let hash = 0;
    for (const byte of window.framePixels()) hash = (hash * 31 + byte) | 0;
    return hash;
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
  window.pageMarker = Math.random();  // gone if the page reloads
}

export async function playTests({ browser, address, check, watch, regionsEqualGolden }) {
  const started = Date.now();
  const section = (name) => console.log(`-- ${name} (at ${((Date.now() - started) / 1000).toFixed(1)} s)`);
  async function openPage({ device, viewport, query = "" }) {
    const page = await browser.newPage();
    watch(page);
    if (device) await page.emulate(device);
    else await page.setViewport(viewport);
    await page.evaluateOnNewDocument(instrument);
    await page.goto(address + query);
    await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined,
                               { timeout: 60000 });
    await page.evaluate(pageHelpers);
    return page;
  }
  const box = (page) => page.evaluate(() => window.blockBox(window.framePixels()));
  const hash = (page) => page.evaluate(() => window.frameHash());
  const gameState = (page) => page.evaluate(() => document.body.dataset.game);
  const waitForState = (page, state, timeout = 10000) =>
    page.waitForFunction((s) => document.body.dataset.game === s, { timeout }, state);
  const waitForBlock = (page) =>
    page.waitForFunction(() => { const b = window.blockBox(window.framePixels()); return b && b.y0 > 2; },
                         { timeout: 10000 });
  // True when the picture stands still for a second (paused, or ended).
  const standsStill = async (page) => {
    const first = await hash(page);
    await sleep(1000);
    return first === await hash(page);
  };
  const control = async (page, name) => page.$(`::-p-aria([name="${name}"][role="button"])`);
  const centre = async (handle) => {
    const b = await handle.boundingBox();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  };

  // Touches through the browser's own touch input: trusted pointer events
  // of type "touch", several fingers at once.
  function fingers(page) {
    let session = null;
    const points = new Map();
    const send = async (type) => {
      session = session || await page.createCDPSession();
      await session.send("Input.dispatchTouchEvent", { type, touchPoints: [...points.values()] });
    };
    return {
      async down(id, { x, y }) { points.set(id, { x, y, id }); await send("touchStart"); },
      async move(id, { x, y }) { points.set(id, { x, y, id }); await send("touchMove"); },
      async up(id) { points.delete(id); await send("touchEnd"); },
      async tap(id, at) { await this.down(id, at); await sleep(60); await this.up(id); },
    };
  }
  async function tapControl(page, touch, name) {
    await touch.tap(1, await centre(await control(page, name)));
  }

  // Milliseconds from each of `presses` inputs reaching the page to the
  // first picture put on the canvas whose probe differs from the one before
  // the input (null where none did), and the median time the inputs took
  // from the browser's stamp to the page.
  async function latency(page, press, probe, presses, gap) {
    await page.evaluate((source) => {
      window.probe = eval(source);
      window.puts = [];
      window.inputTimes = [];
    }, probe.toString());
    for (let i = 0; i < presses; i++) { await press(); await sleep(gap); }
    const [times, delivery] = await page.evaluate(() => {
      const times = window.inputTimes.map(([t0]) => {
        const before = window.puts.filter((p) => p.t < t0).pop();
        const after = window.puts.find((p) => p.t > t0 && before && p.probe !== before.probe);
        const seen = before && after && before.probe !== "out" && after.probe !== "out";
        return seen ? after.t - t0 : null;
      });
      window.probe = null;
      return [times, window.inputTimes.map(([t, stamp]) => t - stamp)];
    });
    return { times, delivery: median(delivery) };
  }
  // The median of the values seen, and how many there were.
  const seen = (values) => {
    const known = values.filter((value) => value !== null);
    return `${ms(median(known))} (${known.length} seen)`;
  };
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const ms = (value) => value === undefined ? "none seen" : `${value.toFixed(1)} ms`;
  // Probes: the sum of a patch of the background (the pause dims it), and
  // the size of the falling block while it is whole above the board (a turn
  // changes it).
  const backgroundProbe = (d) => {
    let sum = 0;
    for (let y = 400; y < 460; y += 4)
      for (let x = 560; x < 620; x += 4) sum += d[(y * 640 + x) * 4] + d[(y * 640 + x) * 4 + 1];
    return sum;
  };
  const blockProbe = (d) => {
    const b = window.blockBox(d);
    return b && b.y0 > 2 && b.y1 < 195 ? `${b.x1 - b.x0}x${b.y1 - b.y0}` : "out";
  };

  section("phone profiles");
  // ---- Phone profiles: the picture and every control fit.
  for (const name of ["Pixel 5", "Pixel 5 landscape", "iPhone 13", "iPhone 13 landscape"]) {
    const page = await openPage({ device: KnownDevices[name] });
    const fit = await page.evaluate(() => {
      const c = document.getElementById("canvas").getBoundingClientRect();
      const root = document.documentElement;
      return { c: { x: c.x, y: c.y, right: c.right, bottom: c.bottom, width: c.width, height: c.height },
               width: innerWidth, height: innerHeight,
               scroll: [root.scrollWidth - innerWidth, root.scrollHeight - innerHeight] };
    });
    const inside = (b) => b.x >= 0 && b.y >= 0 && b.x + b.width <= fit.width + 0.5 &&
                          b.y + b.height <= fit.height + 0.5;
    check(`${name}: the whole picture shows, 4:3, and the page does not scroll`,
          inside(fit.c) && Math.abs(fit.c.width * 3 - fit.c.height * 4) < 2 &&
          fit.scroll[0] <= 0 && fit.scroll[1] <= 0,
          `picture ${JSON.stringify(fit.c)} in ${fit.width} x ${fit.height}, overflow ${fit.scroll}`);
    // Landscape: as high as the window; portrait: across its width.
    const landscape = fit.width > fit.height;
    check(`${name}: the picture is as ${landscape ? "high" : "wide"} as the window`,
          landscape ? fit.c.height >= fit.height - 1 : fit.c.width >= fit.width - 1,
          `${fit.c.width} x ${fit.c.height}`);
    const boxes = [];
    for (const label of ControlNames) {
      const handle = await control(page, label);
      const b = handle && await handle.boundingBox();
      const overPicture = b && b.x < fit.c.right && b.x + b.width > fit.c.x &&
                          b.y < fit.c.bottom && b.y + b.height > fit.c.y;
      check(`${name}: "${label}" shows, at least 48 px, off the picture`,
            b && inside(b) && b.width >= 48 && b.height >= 48 && !overPicture, JSON.stringify(b));
      if (b) boxes.push({ label, ...b });
    }
    const overlaps = [];
    for (let i = 0; i < boxes.length; i++)
      for (let j = i + 1; j < boxes.length; j++) {
        const [a, b] = [boxes[i], boxes[j]];
        if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
          overlaps.push(`${a.label}/${b.label}`);
      }
    check(`${name}: no two controls overlap`, overlaps.length === 0, overlaps.join(" "));
    // The buttons a thumb of the other hand taps lie a thumb's margin apart.
    const buttons = boxes.filter((b) => ["Turn", "Drop", "Pause", "Mute"].includes(b.label));
    let closest = Infinity;
    for (const a of buttons)
      for (const b of buttons) {
        if (a === b) continue;
        const dx = Math.max(a.x - (b.x + b.width), b.x - (a.x + a.width), 0);
        const dy = Math.max(a.y - (b.y + b.height), b.y - (a.y + a.height), 0);
        closest = Math.min(closest, Math.hypot(dx, dy));
      }
    check(`${name}: Turn, Drop, Pause and Mute are at least 8 px apart`, closest >= 8, `${closest} px`);
    await page.close();
  }

  section("desktop sizes");
  // ---- Desktop sizes: the whole picture, nothing cut off, no scrolling.
  {
    const page = await openPage({ viewport: { width: 640, height: 480 } });
    for (const [width, height] of [[320, 240], [480, 360], [640, 480], [1280, 720], [3840, 2160]]) {
      await page.setViewport({ width, height });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const fit = await page.evaluate(() => {
        const c = document.getElementById("canvas").getBoundingClientRect();
        const h = document.getElementById("help").getBoundingClientRect();
        const root = document.documentElement;
        const within = (b) => b.left >= 0 && b.top >= 0 && b.right <= innerWidth + 0.5 &&
                              b.bottom <= innerHeight + 0.5;
        return { width: c.width, height: c.height, picture: within(c), help: within(h),
                 scrolls: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight,
                 sharp: getComputedStyle(document.getElementById("canvas")).imageRendering };
      });
      check(`${width} x ${height}: the whole picture and the help line show, no scrolling`,
            fit.picture && fit.help && !fit.scrolls && Math.abs(fit.width * 3 - fit.height * 4) < 2,
            JSON.stringify(fit));
      if (width === 640)
        check("640 x 480: the picture is shown 1:1 and sharp",
              fit.width === 640 && fit.height === 480 && fit.sharp === "pixelated", JSON.stringify(fit));
    }
    // Embedded in a 640 x 480 frame that may not go full screen.
    await page.setViewport({ width: 800, height: 600 });
    await page.setContent(`<iframe src="${address}" width="640" height="480" allow="fullscreen 'none'" style="border: 0"></iframe>`);
    const frame = await (await page.waitForSelector("iframe")).contentFrame();
    await frame.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, { timeout: 60000 });
    const embedded = await frame.evaluate(() => {
      const c = document.getElementById("canvas").getBoundingClientRect();
      return { width: c.width, height: c.height, left: c.left, top: c.top,
               fullScreenButton: !document.getElementById("fullscreen").hidden };
    });
    check("in a 640 x 480 frame without full screen: the picture 1:1, no Full screen button",
          embedded.width === 640 && embedded.height === 480 && embedded.left === 0 && embedded.top === 0 &&
          !embedded.fullScreenButton, JSON.stringify(embedded));
    await page.close();
  }

  section("touch");
  // ---- Holding Left for 0.5 s: by touch as by the keyboard, from one seed.
  // A move needs the arrow held 0.1 s and then follows every 0.12 s or so,
  // so 0.5 s lies near a move's frame: the two may differ by one move (12 px).
  {
    const keyboard = await openPage({ viewport: { width: 800, height: 600 }, query: `?seed=${Seed}` });
    await waitForBlock(keyboard);
    const keyBefore = await box(keyboard);
    await keyboard.keyboard.down("ArrowLeft");
    await sleep(500);
    await keyboard.keyboard.up("ArrowLeft");
    await sleep(400);
    const keyShift = keyBefore.cx - (await box(keyboard)).cx;
    await keyboard.close();

    const phone = await openPage({ device: KnownDevices["Pixel 5 landscape"], query: `?seed=${Seed}` });
    await waitForBlock(phone);
    const touchBefore = await box(phone);
    const touch = fingers(phone);
    await touch.down(1, await centre(await control(phone, "Left")));
    await sleep(500);
    await touch.up(1);
    await sleep(400);
    const touchShift = touchBefore.cx - (await box(phone)).cx;
    check("holding Left by touch for 0.5 s moves the block as holding the key does",
          keyShift >= 24 && Math.abs(touchShift - keyShift) <= 12,
          `key ${keyShift} px, touch ${touchShift} px to the left`);

    // Two fingers: Left held while Turn is tapped.
    const sounds = await phone.evaluate(() => window.playedSounds.length);
    const before = await box(phone);
    await touch.down(1, await centre(await control(phone, "Left")));
    await sleep(150);
    await touch.tap(2, await centre(await control(phone, "Turn")));
    await sleep(250);
    await touch.up(1);
    await sleep(300);
    const after = await box(phone);
    check("Left held and Turn tapped with two fingers: the block moves and turns",
          before && after && before.cx - after.cx >= 12 &&
          (await phone.evaluate((n) => window.playedSounds.slice(n), sounds)).includes(1),
          `centre ${before && before.cx} -> ${after && after.cx}`);

    // Touch Pause: two screenshots of the picture 1 s apart are equal; again, it moves.
    const canvasBox = await (await phone.$("#canvas")).boundingBox();
    const shot = () => phone.screenshot({ clip: canvasBox });
    await tapControl(phone, touch, "Pause");
    await sleep(200);
    const paused = await shot();
    await sleep(1000);
    check("touch Pause freezes the picture", paused.equals(await shot()));
    await tapControl(phone, touch, "Pause");
    await sleep(200);
    const running = await shot();
    await sleep(1000);
    check("touch Pause again resumes it", !running.equals(await shot()));

    // Swipes (a long sideways one, a vertical one) and a double tap.
    const scrolled = () => phone.evaluate(() => [scrollX, scrollY, visualViewport.scale, location.href,
                                                 history.length, document.body.dataset.game]);
    const start = await scrolled();
    const swipe = async (from, to) => {
      await touch.down(3, from);
      for (let step = 1; step <= 10; step++)
        await touch.move(3, { x: from.x + (to.x - from.x) * step / 10, y: from.y + (to.y - from.y) * step / 10 });
      await touch.up(3);
    };
    await swipe({ x: 700, y: 200 }, { x: 425, y: 200 });
    await swipe({ x: 50, y: 200 }, { x: 325, y: 200 });
    await swipe({ x: 425, y: 40 }, { x: 425, y: 380 });
    await touch.tap(3, { x: 425, y: 200 });
    await touch.tap(3, { x: 425, y: 200 });
    await sleep(500);
    const end = await scrolled();
    check("touching does not scroll, zoom or navigate the page",
          JSON.stringify(end) === JSON.stringify(start), `${JSON.stringify(start)} -> ${JSON.stringify(end)}`);

    // A key hides the touch controls; the next touch shows them again.
    const padShown = () => phone.$eval("#pad", (pad) => getComputedStyle(pad).display !== "none");
    await phone.keyboard.press("Shift");
    const afterKey = await padShown();
    await touch.tap(3, { x: 425, y: 200 });
    check("a key hides the touch controls and a touch shows them again",
          !afterKey && await padShown(), `after the key: ${afterKey ? "shown" : "hidden"}`);

    // The time from a touch of Turn to the changed picture.
    await phone.close();
    const measured = await openPage({ device: KnownDevices["Pixel 5 landscape"], query: `?seed=${Seed}` });
    await waitForBlock(measured);
    const turnAt = await centre(await control(measured, "Turn"));
    const turnTouch = fingers(measured);
    const turns = await latency(measured, () => turnTouch.tap(1, turnAt), blockProbe, 16, 150);
    console.log(`measured: touch Turn -> changed picture, median of 16 touches ${seen(turns.times)}; ` +
                `the touches reached the page ${ms(turns.delivery)} after the browser's stamp`);
    await measured.close();
  }

  section("touch Drop to the end");
  // ---- Touch Drop alone reaches the game-over message; Play again starts
  // a new game in the same page, as empty as the first.
  {
    const page = await openPage({ device: KnownDevices["Pixel 5"], query: `?seed=${Seed}` });
    const marker = await page.evaluate(() => window.pageMarker);
    const dropAt = await centre(await control(page, "Drop"));
    const touch = fingers(page);
    const deadline = Date.now() + 30000;
    let taps = 0;
    while (await gameState(page) !== "over" && Date.now() < deadline) {
      await touch.tap(1, dropAt);
      taps++;
      await sleep(200);
    }
    check("touch Drop alone reaches the game-over message", await gameState(page) === "over",
          `${taps} taps, sounds ${JSON.stringify(await page.evaluate(() => window.playedSounds))}`);
    const dropNow = await centre(await control(page, "Drop"));
    check("no control moves when the game ends (a tap meant for Drop never plays again)",
          dropNow.x === dropAt.x && dropNow.y === dropAt.y, `${JSON.stringify(dropAt)} -> ${JSON.stringify(dropNow)}`);
    const again = await control(page, "Play again");
    const againBox = again && await again.boundingBox();
    check("the game-over message offers Play again beside the controls", againBox !== null,
          JSON.stringify(againBox));
    if (againBox) await fingers(page).tap(1, await centre(again));
    await waitForState(page, "playing").catch(() => {});
    await sleep(300);
    const differing = await regionsEqualGolden(page, ["board, front", "board, left corner",
                                                      "board, right corner", "score table"]);
    check("Play again starts a new game with an empty board in the same page",
          await gameState(page) === "playing" && marker === await page.evaluate(() => window.pageMarker) &&
          Object.values(differing).every((n) => n === 0), JSON.stringify(differing));
    await page.close();
  }

  section("desktop page");
  // ---- Desktop: the page's own elements never pause; Esc ends, Enter plays again.
  {
    const page = await openPage({ viewport: { width: 1000, height: 600 }, query: `?seed=${Seed}` });
    await page.focus("#canvas");
    const marker = await page.evaluate(() => window.pageMarker);
    await page.mouse.click(40, 300);  // the margin beside the picture
    await page.mouse.move(500, 560);  // shows the help line over the picture's foot
    await page.click("#fullscreen");
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await sleep(300);
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    check("clicks on the margin and Full screen do not pause the game, and leave the keys to it",
          !await standsStill(page) && await focused() === "canvas", `focus on ${await focused()}`);
    await page.keyboard.press("Tab");
    check("Tab does not pause the game", !await standsStill(page), `focus on ${await focused()}`);

    // P and M by the letter on the key: AZERTY's M sits where QWERTY has ";",
    // and a key printing another letter at M's place mutes nothing.
    const session = await page.createCDPSession();
    const press = async (code, key, keyCode) => {
      for (const type of ["keyDown", "keyUp"])
        await session.send("Input.dispatchKeyEvent", { type, code, key, text: type === "keyDown" ? key : undefined,
                                                       windowsVirtualKeyCode: keyCode });
      await sleep(150);
    };
    const muted = () => page.evaluate(() => document.querySelector('[data-key="50"]').getAttribute("aria-pressed"));
    await press("KeyM", ",", 188);
    const afterComma = await muted();
    await press("Semicolon", "m", 77);
    check("M goes by the letter on the key (AZERTY's M mutes, the key printing \",\" does not)",
          afterComma === "false" && await muted() === "true", `${afterComma}, then ${await muted()}`);
    await press("KeyR", "p", 80);  // Dvorak's P
    check("P goes by the letter on the key (Dvorak's P pauses)", await standsStill(page));
    await press("KeyR", "p", 80);
    check("mute is kept in the browser", await page.evaluate(() => localStorage.getItem("isoblocks.mute")) === "true");

    await page.keyboard.press("Escape");
    await waitForState(page, "ended").catch(() => {});
    check("Esc ends the game and the page says so over the picture",
          await gameState(page) === "ended" && await page.$eval("#ended", (e) => !e.hidden) &&
          await standsStill(page));
    await page.keyboard.press("Enter");
    await waitForState(page, "playing").catch(() => {});
    check("Enter plays again without a reload",
          await gameState(page) === "playing" && !await standsStill(page) &&
          marker === await page.evaluate(() => window.pageMarker));
    // A click on Play again does the same.
    await page.keyboard.press("Escape");
    await waitForState(page, "ended").catch(() => {});
    await page.click("#ended button");
    await waitForState(page, "playing").catch(() => {});
    check("a click on Play again plays again", await gameState(page) === "playing");

    // Kept across a reload; a damaged value means the default.
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, { timeout: 60000 });
    check("a reload starts muted, as the player left it", await muted() === "true");
    await page.evaluate(() => localStorage.setItem("isoblocks.mute", "yes\u0000please"));
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.firstFrameMs !== undefined, { timeout: 60000 });
    check("a damaged kept value means the default (not muted)", await muted() === "false");

    // The time from a key press to the changed picture.
    await page.evaluate(pageHelpers);
    await page.focus("#canvas");
    await waitForBlock(page);
    const turns = await latency(page, () => page.keyboard.press("AltLeft"), blockProbe, 16, 150);
    const pauses = await latency(page, () => page.keyboard.press("KeyP"), backgroundProbe, 16, 250);
    // P pauses (the pause picture is drawn in the frame that sees it) and
    // resumes (the next frame is drawn after it) by turns.
    console.log(`measured: key -> changed picture, median of 16 presses: ` +
                `Alt ${seen(turns.times)}, P ${seen(pauses.times)}, of which pausing ` +
                `${seen(pauses.times.filter((_, i) => i % 2 === 0))} and resuming ` +
                `${seen(pauses.times.filter((_, i) => i % 2 === 1))}; ` +
                `the keys reached the page ${ms(turns.delivery)} after the browser's stamp`);
    await page.close();
  }

  section("gamepad");
  // ---- A gamepad, plugged in while the page runs.
  {
    // On a phone, whose touch controls the pad's first use hides.
    const page = await openPage({ device: KnownDevices["Pixel 5 landscape"], query: `?seed=${Seed}` });
    await waitForBlock(page);
    await page.evaluate(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
      window.fakePads[0] = { id: "test pad", index: 0, connected: true, mapping: "standard",
                             timestamp: performance.now(), axes: [0, 0, 0, 0], buttons };
    });
    const pad = {
      button: (index, down, ms) => page.evaluate(async (i, d, wait) => {
        const b = window.fakePads[0].buttons[i];
        b.pressed = d; b.value = d ? 1 : 0;
        await new Promise((r) => setTimeout(r, wait));
      }, index, down, ms),
      axis: (index, value) => page.evaluate((i, v) => { window.fakePads[0].axes[i] = v; }, index, value),
    };
    const push = async (index) => { await pad.button(index, true, 100); await pad.button(index, false, 300); };
    let before = await box(page);
    await pad.button(15, true, 250);  // d-pad right
    await pad.button(15, false, 300);
    let after = await box(page);
    check("the pad's d-pad moves the block", before && after && after.cx - before.cx >= 12,
          `centre ${before && before.cx} -> ${after && after.cx}`);
    check("using the pad hides the touch controls",
          await page.$eval("#pad", (pad) => getComputedStyle(pad).display === "none"));
    before = after;
    await pad.axis(0, -0.8);  // left stick past half way
    await sleep(250);
    await pad.axis(0, -0.3);  // back inside half way: no longer held
    await sleep(300);
    after = await box(page);
    check("the pad's left stick moves the block", before && after && before.cx - after.cx >= 12,
          `centre ${before && before.cx} -> ${after && after.cx}`);
    await push(0);  // A
    check("the pad's A turns the block", (await page.evaluate(() => window.playedSounds)).includes(1));
    await push(1);  // B
    check("the pad's B drops the block", (await page.evaluate(() => window.playedSounds)).includes(2));
    await push(9);  // Start
    check("the pad's Start pauses", await standsStill(page));
    await push(9);
    check("and Start resumes", !await standsStill(page));
    await push(8);  // Back
    await waitForState(page, "ended").catch(() => {});
    check("the pad's Back ends the game", await gameState(page) === "ended");
    await push(9);
    await waitForState(page, "playing").catch(() => {});
    check("and Start plays again", await gameState(page) === "playing" && !await standsStill(page));
    await page.close();
  }
}
