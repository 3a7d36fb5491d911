// What the page's test and its benchmark (bench/web_page.mjs) share: the
// browser they start and the host they load the page from.
import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";

// Debian's Chromium, headless (CHROMIUM names another), for puppeteer.launch.
export const chromiumOptions = {
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--autoplay-policy=no-user-gesture-required", "--window-size=800,600"],
};

// web/serve.py on a folder, as scripts/web runs it (port 0: any free one;
// options such as "--plain" go to it). Resolves once it listens, to its
// address and a stop() that resolves once it has ended.
const serveScript = fileURLToPath(new URL("../../web/serve.py", import.meta.url));
export async function startHost(folder, port = 0, options = []) {
  const child = spawn("python3", [serveScript, folder, String(port), "--quiet", ...options],
                      { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve, reject) => {
    child.stdout.once("data", (text) => resolve(/http:\/\/\S+/.exec(String(text))[0]));
    child.once("exit", (code) => reject(new Error(`web/serve.py ended with ${code}`)));
  });
  const stop = () => new Promise((resolve) => {
    if (child.exitCode !== null) resolve();
    else {
      child.once("exit", resolve);
      child.kill();
    }
  });
  return { address, stop };
}
