#!/usr/bin/env node
// page-render URL --png OUT.png [--wait MS] [--sample x,y ...] [--serve DIR] [--timeout MS]
//
// Opens a published page in headless Chromium, as a person would: from the disk (a file://
// URL, with the browser's ordinary file rules) or, with --serve DIR, from a web server on the
// loopback address serving DIR (URL is then the path below DIR, e.g. Trip/Trip.htm). Waits
// until the page has put its player (#slidewright-player) on it, lets the movie play for
// --wait MS of real time, takes a screenshot and reads the colours of the --sample points,
// given in pixels from the player's top left corner. Prints one line of JSON:
//   {"ok":true,"player":{"x":..,"y":..,"width":..,"height":..},"samples":[{"x","y","r","g","b"}],
//    "errors":[console errors and failed requests]}
// Exit codes: 0 = the page showed its player, 1 = it did not (JSON says why), 2 = usage.
import { createReadStream, statSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import path from "node:path";
import { chromium } from "playwright-core";
import { PNG } from "pngjs";

const CHROMIUM_ARGS = [
  "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--autoplay-policy=no-user-gesture-required",
];
const MIME = { ".htm": "text/html", ".html": "text/html", ".js": "text/javascript", ".swf": "application/x-shockwave-flash",
               ".wasm": "application/wasm", ".exe": "application/octet-stream" };

function usage(message) {
  process.stderr.write(`page-render: ${message}\n`);
  process.exit(2);
}

const args = process.argv.slice(2);
const options = { wait: 2000, samples: [], timeout: 60000 };
for (let i = 0; i < args.length; ++i) {
  const a = args[i];
  const value = () => (i + 1 < args.length ? args[++i] : usage(`${a} needs a value`));
  if (a === "--png") options.png = value();
  else if (a === "--wait") options.wait = Number(value());
  else if (a === "--timeout") options.timeout = Number(value());
  else if (a === "--serve") options.serve = value();
  else if (a === "--sample") {
    const [x, y] = value().split(",").map(Number);
    options.samples.push({ x, y });
  } else if (a.startsWith("--")) usage(`unknown option ${a}`);
  else if (!options.url) options.url = a;
  else usage("one URL only");
}
if (!options.url || !options.png) usage("usage: page-render URL --png OUT.png [--wait MS] [--sample x,y] [--serve DIR]");

// A plain static server for the folder, on 127.0.0.1 and a free port.
function serve(root) {
  const server = http.createServer((request, response) => {
    const relative = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(root, path.normalize(relative));
    if (!file.startsWith(path.resolve(root))) { response.writeHead(403).end(); return; }
    let size;
    try { size = statSync(file).size; } catch { response.writeHead(404).end(); return; }
    response.writeHead(200, { "Content-Type": MIME[path.extname(file).toLowerCase()] || "application/octet-stream",
                              "Content-Length": size });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const result = { ok: false, errors: [] };
let server;
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_ARGS });
try {
  let url = options.url;
  if (options.serve) {
    server = await serve(path.resolve(options.serve));
    url = `http://127.0.0.1:${server.address().port}/${options.url.split("/").map(encodeURIComponent).join("/")}`;
  }
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  page.on("console", (m) => { if (m.type() === "error") result.errors.push(m.text()); });
  page.on("requestfailed", (r) => result.errors.push(`failed: ${r.url()}`));
  await page.goto(url, { timeout: options.timeout });
  const player = await page.waitForSelector("#slidewright-player", { timeout: options.timeout });
  await page.waitForTimeout(options.wait);
  const box = await player.boundingBox();
  result.player = { x: Math.round(box.x), y: Math.round(box.y), width: Math.round(box.width), height: Math.round(box.height) };
  await page.screenshot({ path: options.png });
  const png = PNG.sync.read(await readFile(options.png));
  result.samples = options.samples.map(({ x, y }) => {
    const px = result.player.x + x, py = result.player.y + y;
    const at = (png.width * py + px) * 4;
    return { x, y, r: png.data[at], g: png.data[at + 1], b: png.data[at + 2] };
  });
  result.ok = true;
} catch (error) {
  result.error = String(error && error.message ? error.message : error);
} finally {
  await browser.close();
  if (server) server.close();
}
process.stdout.write(JSON.stringify(result) + "\n");
process.exit(result.ok ? 0 : 1);
