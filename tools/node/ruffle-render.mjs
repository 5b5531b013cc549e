#!/usr/bin/env node
// ruffle-render FILE.swf --width W --height H --wait MS --png OUT.png [--sample x,y ...] [--timeout MS]
//
// Plays a movie in Ruffle (a player we did not write) inside headless
// Chromium, takes a W x H screenshot after the movie has been playing for
// MS milliseconds, and prints one line of JSON:
//   {"ok":true,"metadata":{...},"samples":[{"x":..,"y":..,"r":..,"g":..,"b":..}],
//    "png":"OUT.png","console":[...]}
// or {"ok":false,"error":"...","console":[...]}.
// Exit codes: 0 = rendered, 1 = Ruffle failed (panic, load error, timeout),
// 2 = usage error.
//
// Everything is served from a throwaway HTTP server on 127.0.0.1; the page
// may not reach anything else.
import { createReadStream, readdirSync } from "node:fs";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { PNG } from "pngjs";

const CHROMIUM = "/usr/bin/chromium";
const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  // Without this the page's AudioContext stays suspended, and Ruffle may
  // hold the movie behind a play button.
  "--autoplay-policy=no-user-gesture-required",
];
const DEFAULT_TIMEOUT_MS = 60_000;

const RUFFLE_DIR = path.dirname(createRequire(import.meta.url).resolve("@ruffle-rs/ruffle/ruffle.js"));

const MIME = {
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".map": "application/json",
  ".html": "text/html; charset=utf-8",
};

// Ruffle settings: start at once and keep every overlay off the stage, so
// the screenshot shows nothing but the movie.
const RUFFLE_CONFIG = {
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  letterbox: "off",
  contextMenu: "off",
  menu: false,
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  allowFullscreen: false,
  polyfills: false,
  openUrlMode: "deny",
  allowNetworking: "none",
  logLevel: "warn",
  publicPath: "/ruffle/",
};

class UsageError extends Error {}

function parseIntArg(name, text, min) {
  if (!/^\d+$/.test(text ?? "")) throw new UsageError(`${name} needs a whole number, got ${JSON.stringify(text)}`);
  const value = Number(text);
  if (value < min) throw new UsageError(`${name} must be at least ${min}`);
  return value;
}

function parseArgs(argv) {
  const opts = { samples: [], timeout: DEFAULT_TIMEOUT_MS };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) throw new UsageError(`${arg} needs a value`);
      return argv[++i];
    };
    switch (arg) {
      case "--width":
        opts.width = parseIntArg(arg, next(), 1);
        break;
      case "--height":
        opts.height = parseIntArg(arg, next(), 1);
        break;
      case "--wait":
        opts.wait = parseIntArg(arg, next(), 0);
        break;
      case "--timeout":
        opts.timeout = parseIntArg(arg, next(), 1000);
        break;
      case "--png":
        opts.png = next();
        break;
      case "--sample": {
        const m = /^(\d+),(\d+)$/.exec(next());
        if (!m) throw new UsageError("--sample needs x,y in CSS pixels, e.g. --sample 10,20");
        opts.samples.push({ x: Number(m[1]), y: Number(m[2]) });
        break;
      }
      default:
        if (arg.startsWith("-") || opts.swf !== undefined) throw new UsageError(`unexpected argument ${arg}`);
        opts.swf = arg;
    }
  }
  for (const key of ["swf", "width", "height", "wait", "png"]) {
    if (opts[key] === undefined) throw new UsageError(`missing ${key === "swf" ? "FILE.swf" : "--" + key}`);
  }
  for (const s of opts.samples) {
    if (s.x >= opts.width || s.y >= opts.height) {
      throw new UsageError(`sample ${s.x},${s.y} lies outside ${opts.width}x${opts.height}`);
    }
  }
  return opts;
}

function pageHtml(width, height) {
  const config = JSON.stringify(RUFFLE_CONFIG);
  return `<!doctype html>
<html><head><meta charset="utf-8">
<style>
  html, body { margin: 0; padding: 0; overflow: hidden; background: #808080; }
  #player { position: absolute; left: 0; top: 0; width: ${width}px; height: ${height}px;
            display: block; margin: 0; padding: 0; border: 0; }
</style>
<script>window.RufflePlayer = { config: ${config} };</script>
<script src="/ruffle/ruffle.js"></script>
</head><body>
<script>
(() => {
  const state = (window.__render = { failed: null, metadata: null });
  try {
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = "player";
    document.body.appendChild(player);
    window.__player = player;
    player.addEventListener("loadedmetadata", () => {
      state.metadata = JSON.parse(JSON.stringify(player.ruffle().metadata));
    });
    player.ruffle().load({ url: "/movie.swf", ...${config} }).catch((e) => {
      state.failed = "load failed: " + String(e);
    });
  } catch (e) {
    state.failed = "player setup failed: " + String((e && e.stack) || e);
  }
})();
</script>
</body></html>`;
}

// Serves the page, Ruffle's files and the movie; nothing else.
function startServer(html, swfBytes) {
  const ruffleFiles = new Set(readdirSync(RUFFLE_DIR));
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const send = (status, type, body) => {
      res.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store" });
      res.end(body);
    };
    if (url.pathname === "/") return send(200, MIME[".html"], html);
    if (url.pathname === "/movie.swf") return send(200, "application/x-shockwave-flash", swfBytes);
    const m = /^\/ruffle\/([^/]+)$/.exec(url.pathname);
    if (m && ruffleFiles.has(m[1])) {
      const type = MIME[path.extname(m[1])] ?? "application/octet-stream";
      res.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
      createReadStream(path.join(RUFFLE_DIR, m[1])).pipe(res);
      return;
    }
    send(404, "text/plain", "not found");
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

// Resolves once Ruffle has the movie's metadata and reports it is playing;
// throws as soon as the player shows a panic or error message.
async function waitUntilPlaying(page) {
  const handle = await page.waitForFunction(
    () => {
      const state = window.__render;
      if (!state) return null;
      if (state.failed) return { error: state.failed };
      const player = window.__player;
      const root = player?.shadowRoot;
      if (root?.querySelector("#panic")) {
        const body = root.querySelector("#panic-body")?.innerText?.replace(/\s+/g, " ").trim();
        return { error: "Ruffle panicked" + (body ? ": " + body : "") };
      }
      const message = root?.querySelector("#message-overlay");
      if (message) return { error: "Ruffle showed a message: " + message.innerText.replace(/\s+/g, " ").trim() };
      if (state.metadata && player.ruffle().isPlaying) return { metadata: state.metadata };
      return null;
    },
    undefined,
    { polling: 50, timeout: 0 },
  );
  const result = await handle.jsonValue();
  if (result.error) throw new Error(result.error);
  return result.metadata;
}

async function checkStillHealthy(page) {
  const error = await page.evaluate(() => {
    const root = window.__player?.shadowRoot;
    if (root?.querySelector("#panic")) return "Ruffle panicked while playing";
    if (window.__render?.failed) return window.__render.failed;
    return null;
  });
  if (error) throw new Error(error);
}

function samplePixels(pngBytes, samples) {
  const png = PNG.sync.read(pngBytes);
  return samples.map(({ x, y }) => {
    const i = (y * png.width + x) * 4;
    return { x, y, r: png.data[i], g: png.data[i + 1], b: png.data[i + 2] };
  });
}

async function render(opts, swfBytes, consoleLines, cleanups) {
  const server = await startServer(pageHtml(opts.width, opts.height), swfBytes);
  cleanups.push(
    () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  );
  const origin = `http://127.0.0.1:${server.address().port}`;

  const profile = await mkdtemp(path.join(os.tmpdir(), "ruffle-render-"));
  cleanups.push(() => rm(profile, { recursive: true, force: true }));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: opts.width, height: opts.height },
    deviceScaleFactor: 1,
    timeout: opts.timeout,
  });
  cleanups.push(() => context.close());

  // The page may talk to our server and nothing else.
  await context.route("**/*", (route) =>
    route.request().url().startsWith(origin + "/") ? route.continue() : route.abort(),
  );
  const page = context.pages()[0] ?? (await context.newPage());
  let renderer = null;
  page.on("console", (msg) => {
    const text = msg.text();
    renderer = /Used renderer: ([\w-]+)/.exec(text)?.[1] ?? renderer;
    // Chromium's own GL performance chatter says nothing about the movie.
    if (text.includes("GL Driver Message")) return;
    if (msg.type() === "error" || msg.type() === "warning") consoleLines.push(`${msg.type()}: ${text}`);
  });
  page.on("pageerror", (err) => consoleLines.push(`pageerror: ${err.message}`));

  const started = Date.now();
  await page.goto(origin + "/", { waitUntil: "load" });
  const metadata = await waitUntilPlaying(page);
  const playingAfterMs = Date.now() - started;
  await page.waitForTimeout(opts.wait);
  // Let at least two more frames reach the screen before grabbing it.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await checkStillHealthy(page);

  const png = await page.screenshot({
    clip: { x: 0, y: 0, width: opts.width, height: opts.height },
    type: "png",
    caret: "hide",
  });
  await writeFile(opts.png, png);
  return { ok: true, metadata, samples: samplePixels(png, opts.samples), png: opts.png, renderer, playingAfterMs };
}

async function main(argv) {
  let opts;
  try {
    opts = parseArgs(argv);
  } catch (err) {
    if (!(err instanceof UsageError)) throw err;
    process.stderr.write(
      `ruffle-render: ${err.message}\n` +
        "usage: ruffle-render.mjs FILE.swf --width W --height H --wait MS --png OUT.png [--sample x,y ...] [--timeout MS]\n",
    );
    return 2;
  }

  let swfBytes;
  try {
    swfBytes = await readFile(opts.swf);
  } catch (err) {
    process.stderr.write(`ruffle-render: cannot read ${opts.swf}: ${err.message}\n`);
    return 2;
  }

  const consoleLines = [];
  const cleanups = [];
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${opts.timeout} ms`)), opts.timeout);
  });

  let result;
  try {
    const job = render(opts, swfBytes, consoleLines, cleanups);
    // After a timeout the job fails later, once cleanup closes the browser.
    job.catch(() => {});
    result = await Promise.race([job, timeout]);
    result.console = consoleLines;
  } catch (err) {
    result = { ok: false, error: err?.message ?? String(err), console: consoleLines };
  } finally {
    clearTimeout(timer);
  }

  // Close browser, server and profile, newest first, none allowed to hang.
  for (const cleanup of cleanups.reverse()) {
    await Promise.race([Promise.resolve().then(cleanup).catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
  }
  process.stdout.write(JSON.stringify(result) + "\n");
  return result.ok ? 0 : 1;
}

main(process.argv.slice(2)).then(
  (code) => process.exit(code),
  (err) => {
    process.stdout.write(JSON.stringify({ ok: false, error: String(err?.stack ?? err) }) + "\n");
    process.exit(1);
  },
);
