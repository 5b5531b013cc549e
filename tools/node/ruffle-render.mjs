#!/usr/bin/env node
// ruffle-render FILE.swf --width W --height H (--wait MS | --at MS) --png OUT.png
//     [--sample x,y ...] [--ink x,y,w,h ...] [--background RRGGBB]
//     [--click x,y@MS ...] [--timeout MS]
//
// Plays a movie in Ruffle (a player we did not write) inside headless
// Chromium, takes a W x H screenshot and prints one line of JSON:
//   {"ok":true,"metadata":{...},"samples":[{"x":..,"y":..,"r":..,"g":..,"b":..}],
//    "png":"OUT.png","console":[...]}
// or {"ok":false,"error":"...","console":[...]}.
//
// --wait MS: the screenshot is taken MS real milliseconds after the movie
// started; which frame that shows depends on how busy the machine is.
// --at MS: the page runs on a fake clock that only we move. The movie is
// loaded with the clock standing still, started, and the clock is then
// moved on by exactly MS in the steps a 62.5 Hz display would take, so the
// picture for a given MS is the same on every run. Sound runs, silently,
// on the same clock. --click works only here.
// Exit codes: 0 = rendered, 1 = Ruffle failed (panic, load error, timeout)
// or a click did not reach the movie, 2 = usage error.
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

// Wall-clock time (ms since 1970) the page's fake clock shows, stopped,
// when the page loads; the page's performance.now() reads 0 then.
const CLOCK_EPOCH = Date.UTC(2024, 0, 1);
// The fake clock runs requestAnimationFrame callbacks on multiples of this
// many ms (Playwright's clock); Ruffle ticks once per callback.
const FAKE_FRAME_MS = 16;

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

const USAGE =
  "usage: ruffle-render.mjs FILE.swf --width W --height H (--wait MS | --at MS) --png OUT.png\n" +
  "         [--sample x,y ...] [--ink x,y,w,h ...] [--background RRGGBB] [--click x,y@MS ...] [--timeout MS]\n";

function parseArgs(argv) {
  const opts = { samples: [], inks: [], clicks: [], timeout: DEFAULT_TIMEOUT_MS };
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
      case "--at":
        opts.at = parseIntArg(arg, next(), 0);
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
      case "--ink": {
        const m = /^(\d+),(\d+),(\d+),(\d+)$/.exec(next());
        if (!m) throw new UsageError("--ink needs x,y,w,h in CSS pixels, e.g. --ink 0,10,480,50");
        const [x, y, w, h] = m.slice(1).map(Number);
        if (w < 1 || h < 1) throw new UsageError(`--ink ${x},${y},${w},${h} is empty`);
        opts.inks.push({ x, y, w, h });
        break;
      }
      case "--background": {
        const text = next();
        if (!/^[0-9A-Fa-f]{6}$/.test(text)) {
          throw new UsageError("--background needs RRGGBB in hex, e.g. --background D0E0F0");
        }
        opts.background = "#" + text.toUpperCase();
        break;
      }
      case "--click": {
        const m = /^(\d+),(\d+)@(\d+)$/.exec(next());
        if (!m) throw new UsageError("--click needs x,y@MS (CSS pixels, movie time), e.g. --click 40,300@500");
        opts.clicks.push({ x: Number(m[1]), y: Number(m[2]), at: Number(m[3]) });
        break;
      }
      default:
        if (arg.startsWith("-") || opts.swf !== undefined) throw new UsageError(`unexpected argument ${arg}`);
        opts.swf = arg;
    }
  }
  for (const key of ["swf", "width", "height", "png"]) {
    if (opts[key] === undefined) throw new UsageError(`missing ${key === "swf" ? "FILE.swf" : "--" + key}`);
  }
  if (opts.wait === undefined && opts.at === undefined) throw new UsageError("missing --wait or --at");
  if (opts.wait !== undefined && opts.at !== undefined) {
    throw new UsageError("--wait and --at exclude each other: --wait waits real time, --at moves a fake clock");
  }
  const inside = (x, y) => x < opts.width && y < opts.height;
  for (const s of opts.samples) {
    if (!inside(s.x, s.y)) throw new UsageError(`sample ${s.x},${s.y} lies outside ${opts.width}x${opts.height}`);
  }
  for (const r of opts.inks) {
    if (r.x + r.w > opts.width || r.y + r.h > opts.height) {
      throw new UsageError(`ink rectangle ${r.x},${r.y},${r.w},${r.h} reaches outside ${opts.width}x${opts.height}`);
    }
  }
  for (const c of opts.clicks) {
    if (opts.at === undefined) throw new UsageError("--click needs --at: clicks are timed by the fake clock");
    if (c.at >= opts.at) throw new UsageError(`click at ${c.at} ms is not before --at ${opts.at}`);
    // Ruffle draws only in the fake clock's animation frames; without one
    // after the click the screenshot would still show the stage from before.
    const redraw = FAKE_FRAME_MS * (Math.floor(c.at / FAKE_FRAME_MS) + 1);
    if (opts.at < redraw) {
      throw new UsageError(`click at ${c.at} ms: the stage is next drawn at ${redraw} ms; --at must be at least that`);
    }
    if (!inside(c.x, c.y)) throw new UsageError(`click ${c.x},${c.y} lies outside ${opts.width}x${opts.height}`);
  }
  // Stable: clicks given for the same time keep their order.
  opts.clicks.sort((a, b) => a.at - b.at);
  return opts;
}

// A stand-in for Web Audio's AudioContext whose time is the page's fake
// clock. Ruffle keeps a movie's timeline in step with its streaming sound,
// and learns how far the sound has got from its output buffers ending; with
// real audio that happens in real time, so the frame shown at a given movie
// time would depend on the machine again. Here a buffer "ends" when the
// fake clock has moved on by its length, so sound and pictures follow the
// same clock; nothing is heard. Only what Ruffle uses is provided.
function fakeAudioContext() {
  class FakeBufferSource {
    constructor(context) {
      this.context = context;
      this.buffer = null;
      this.onended = null;
    }
    connect(node) {
      return node;
    }
    disconnect() {}
    start(when = 0) {
      const context = this.context;
      const end = Math.max(when, context.currentTime) + (this.buffer ? this.buffer.duration : 0);
      context._playing.push({ end, source: this });
      context._schedule();
    }
    stop() {
      this.context._playing = this.context._playing.filter((p) => p.source !== this);
    }
  }
  class FakeAudioContext {
    constructor() {
      this.sampleRate = 44100;
      this.destination = {};
      this.state = "running";
      this.onstatechange = null;
      this._elapsed = 0; // ms of fake time while running
      this._since = performance.now();
      this._playing = [];
      this._timer = null;
    }
    get currentTime() {
      const running = this.state === "running" ? performance.now() - this._since : 0;
      return (this._elapsed + running) / 1000;
    }
    createBuffer(numberOfChannels, length, sampleRate) {
      return new AudioBuffer({ numberOfChannels, length, sampleRate });
    }
    createBufferSource() {
      return new FakeBufferSource(this);
    }
    _setState(state) {
      if (state === this.state) return Promise.resolve();
      if (this.state === "running") this._elapsed += performance.now() - this._since;
      this._since = performance.now();
      this.state = state;
      this._schedule();
      if (this.onstatechange) this.onstatechange(new Event("statechange"));
      return Promise.resolve();
    }
    resume() {
      return this.state === "closed" ? Promise.resolve() : this._setState("running");
    }
    suspend() {
      return this.state === "closed" ? Promise.resolve() : this._setState("suspended");
    }
    close() {
      this._playing = [];
      return this._setState("closed");
    }
    // One fake-clock timer for the earliest buffer to end, in whole ms so
    // that the clock's ticks stay whole numbers.
    _schedule() {
      clearTimeout(this._timer);
      this._timer = null;
      if (this.state !== "running" || this._playing.length === 0) return;
      const first = Math.min(...this._playing.map((p) => p.end));
      const delay = Math.max(0, Math.ceil((first - this.currentTime) * 1000));
      this._timer = setTimeout(() => {
        const now = this.currentTime;
        const ended = this._playing.filter((p) => p.end <= now).sort((a, b) => a.end - b.end);
        this._playing = this._playing.filter((p) => p.end > now);
        for (const { source } of ended) if (source.onended) source.onended(new Event("ended"));
        this._schedule();
      }, delay);
    }
  }
  window.AudioContext = FakeAudioContext;
  delete window.webkitAudioContext;
}

// With a fake clock the movie is loaded paused and started by us (see
// playOnFakeClock), so that playback starts at a moment we choose, and
// sound runs on the fake clock too (see fakeAudioContext).
function pageHtml(width, height, fakeClock) {
  const config = JSON.stringify({ ...RUFFLE_CONFIG, autoplay: fakeClock ? "off" : RUFFLE_CONFIG.autoplay });
  const fakeAudio = fakeClock ? `(${fakeAudioContext.toString()})();` : "";
  return `<!doctype html>
<html><head><meta charset="utf-8">
<style>
  html, body { margin: 0; padding: 0; overflow: hidden; background: #808080; }
  #player { position: absolute; left: 0; top: 0; width: ${width}px; height: ${height}px;
            display: block; margin: 0; padding: 0; border: 0; }
</style>
<script>${fakeAudio} window.RufflePlayer = { config: ${config} };</script>
<script src="/ruffle/ruffle.js"></script>
</head><body>
<script>
(() => {
  const state = (window.__render = { failed: null, metadata: null, pointer: [] });
  // Which pointer events reached Ruffle's canvas, to tell a click that
  // Ruffle never saw from one that did nothing.
  for (const type of ["pointerdown", "pointerup"]) {
    window.addEventListener(type, (e) => {
      const path = e.composedPath();
      const target = path[0];
      if (target instanceof HTMLCanvasElement && path.some((node) => node.id === "player")) {
        state.pointer.push(type);
      } else {
        const what = target?.id || target?.getAttribute?.("class") || target?.nodeName;
        state.pointer.push(type + " (missed the movie: hit " + what + ")");
      }
    }, true);
  }
  try {
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = "player";
    // Ruffle renders in software here, and so opens a "hardware acceleration
    // is disabled" notice over the stage the first time the mouse enters
    // it. Keep it from ever showing: it would cover the movie and catch
    // the clicks meant for it.
    const quiet = document.createElement("style");
    quiet.textContent = "#hardware-acceleration-modal { display: none !important; }";
    player.shadowRoot.appendChild(quiet);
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

// Resolves once Ruffle has the movie's metadata and, if `playing`, reports
// that it is playing; throws as soon as the player shows a panic or error
// message. Playwright polls with the page's real timers, so this works on
// a stopped fake clock too.
async function waitUntilReady(page, playing) {
  const handle = await page.waitForFunction(
    (playing) => {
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
      if (state.metadata && (!playing || player.ruffle().isPlaying)) return { metadata: state.metadata };
      return null;
    },
    playing,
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

// The movie was loaded on a stopped fake clock with autoplay off. Start it
// and move the clock on to `at` ms of movie time, clicking on the way
// (`clicks` sorted by time).
async function playOnFakeClock(page, at, clicks) {
  // One animation frame while the movie is still paused: Ruffle notes the
  // frame's time, so its first tick after starting sees exactly 16 ms pass,
  // whatever the clock read when the player was made.
  await page.clock.runFor(FAKE_FRAME_MS);
  await page.evaluate(() => window.__player.ruffle().resume());
  let now = 0;
  for (const click of clicks) {
    await page.clock.runFor(click.at - now);
    now = click.at;
    await clickAt(page, click);
  }
  await page.clock.runFor(at - now);
}

// Moves the mouse to (x, y), presses and releases the left button, and
// waits (real time) until the page has seen both pointer events, so that
// Ruffle's handlers have run before the clock moves on.
async function clickAt(page, { x, y, at }) {
  const seen = await page.evaluate(() => window.__render.pointer.length);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.up();
  const handle = await page
    .waitForFunction(
      (seen) => {
        const events = window.__render.pointer.slice(seen);
        return events.length >= 2 ? events : null;
      },
      seen,
      { polling: 10, timeout: 15_000 },
    )
    .catch(() => {
      throw new Error(`click ${x},${y}@${at}: the page saw no press and release within 15 s`);
    });
  const events = await handle.jsonValue();
  if (events.join() !== "pointerdown,pointerup") {
    throw new Error(`click ${x},${y}@${at} did not reach the movie: ${events.join(", ")}`);
  }
}

// "#RRGGBB" to [r, g, b].
function parseColour(text) {
  const m = /^#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})$/.exec(text ?? "");
  return m ? m.slice(1).map((h) => parseInt(h, 16)) : null;
}

// A pixel is ink when one of its channels differs from the background by
// more than this. Solid fills come out exact, so only anti-aliased edge
// pixels can land on either side of it.
const INK_THRESHOLD = 40;

function measure(pngBytes, samples, inks, background) {
  const png = PNG.sync.read(pngBytes);
  const at = (x, y) => (y * png.width + x) * 4;
  const result = {
    samples: samples.map(({ x, y }) => {
      const i = at(x, y);
      return { x, y, r: png.data[i], g: png.data[i + 1], b: png.data[i + 2] };
    }),
  };
  if (inks.length > 0) {
    const [br, bg, bb] = background;
    result.ink = inks.map(({ x, y, w, h }) => {
      let inked = 0;
      for (let row = y; row < y + h; row++) {
        for (let col = x; col < x + w; col++) {
          const i = at(col, row);
          const d = Math.max(
            Math.abs(png.data[i] - br),
            Math.abs(png.data[i + 1] - bg),
            Math.abs(png.data[i + 2] - bb),
          );
          if (d > INK_THRESHOLD) inked++;
        }
      }
      return { x, y, w, h, pixels: w * h, inked };
    });
  }
  return result;
}

async function render(opts, swfBytes, consoleLines, cleanups) {
  const fakeClock = opts.at !== undefined;
  const server = await startServer(pageHtml(opts.width, opts.height, fakeClock), swfBytes);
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

  // pauseAt alone installs the fake clock, stopped, with its tick count at
  // 0 in the new page. (install() followed by pauseAt() would let the clock
  // run for the real time between the two calls.)
  if (fakeClock) await page.clock.pauseAt(CLOCK_EPOCH);

  const started = Date.now();
  await page.goto(origin + "/", { waitUntil: "load" });
  const metadata = await waitUntilReady(page, !fakeClock);
  const playingAfterMs = Date.now() - started;
  if (fakeClock) {
    await playOnFakeClock(page, opts.at, opts.clicks);
  } else {
    await page.waitForTimeout(opts.wait);
    // Let at least two more frames reach the screen before grabbing it.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
  await checkStillHealthy(page);

  const png = await page.screenshot({
    clip: { x: 0, y: 0, width: opts.width, height: opts.height },
    type: "png",
    caret: "hide",
  });
  await writeFile(opts.png, png);

  // A movie that sets no background colour gets a white stage.
  const backgroundText = opts.background ?? metadata.backgroundColor ?? "#FFFFFF";
  const background = parseColour(backgroundText);
  if (opts.inks.length > 0 && !background) {
    throw new Error(`unexpected background colour ${JSON.stringify(backgroundText)} in Ruffle's metadata`);
  }
  const result = { ok: true, metadata, ...measure(png, opts.samples, opts.inks, background), png: opts.png };
  if (opts.inks.length > 0) result.background = backgroundText;
  if (fakeClock) {
    result.at = opts.at;
    // Ruffle ticks only on the fake animation frames, so it has seen this
    // much of the movie.
    result.tickedMs = FAKE_FRAME_MS * Math.floor(opts.at / FAKE_FRAME_MS);
    if (opts.clicks.length > 0) result.clicks = opts.clicks;
  }
  return { ...result, renderer, playingAfterMs };
}

async function main(argv) {
  let opts;
  try {
    opts = parseArgs(argv);
  } catch (err) {
    if (!(err instanceof UsageError)) throw err;
    process.stderr.write(`ruffle-render: ${err.message}\n` + USAGE);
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
