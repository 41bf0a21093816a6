// SPDX-License-Identifier: MIT
// What the browser tests share: a local server for a built page, Chromium
// driven by Playwright, and readings of the terminal emulator's buffer --
// its text, its colours and its cursor -- as a person would read the screen.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');

// Generous: a loaded 2-core machine starts a browser slowly.
export const TIMEOUT_MS = 20000;

// Serves dir on a free port of 127.0.0.1 until stop().
export async function startServer(dir) {
  const server = spawn('python3', [path.join(repo, 'web/serve.py'), '--dir', dir, '--port', '0',
    '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let seen = '';
  const url = await new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`the server ended at once (${code})`)));
    server.stdout.on('data', (d) => {
      seen += d;
      const m = seen.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
  });
  return {
    url,
    stop: async () => {
      if (server.exitCode !== null) return;
      server.kill('SIGTERM');
      await once(server, 'exit');
    },
  };
}

// Debian's Chromium; CHROMIUM names another. As root it runs only without
// its sandbox.
export function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
}

// A fresh page with the program started and its screen drawn (text shows on
// the last row). Every console error and page error lands in errors.
// options.permissions: granted to the page (as 'clipboard-write');
// options.platform: the navigator.platform the page sees from the start.
export async function openProgram(browser, url, readyText, viewport = { width: 1024, height: 640 },
  options = {}) {
  const page = await browser.newPage({ viewport, permissions: options.permissions ?? [] });
  if (options.platform) {
    await page.addInitScript((p) => {
      Object.defineProperty(Navigator.prototype, 'platform', { get: () => p });
    }, options.platform);
  }
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.setDefaultTimeout(TIMEOUT_MS);
  await page.goto(url);
  await waitForText(page, readyText);
  return { page, errors };
}

// The emulator's rows as text, one string per row, every cell one character
// (the right half of a wide character is left out). Only the columns shown:
// a row keeps what stood beyond them when the page narrowed.
export function screen(page) {
  return page.evaluate(() => {
    const { term } = window.linkctl;
    const b = term.buffer.active;
    const rows = [];
    for (let y = 0; y < term.rows; ++y) rows.push(b.getLine(y).translateToString(false, 0, term.cols));
    return rows;
  });
}

export async function waitForText(page, text, shown = true) {
  await page.waitForFunction(
    ([t, want]) => {
      const { term } = window.linkctl;
      const b = term.buffer.active;
      for (let y = 0; y < term.rows; ++y) {
        if (b.getLine(y).translateToString(false, 0, term.cols).includes(t)) return want;
      }
      return !want;
    },
    [text, shown],
    { polling: 'raf', timeout: TIMEOUT_MS });
}

// Where text starts on the screen, or null.
export async function find(page, text) {
  const rows = await screen(page);
  for (let y = 0; y < rows.length; ++y) {
    const x = rows[y].indexOf(text);
    if (x >= 0) return { x, y };
  }
  return null;
}

// The classic colours of a cell (the emulator's palette is in the standard
// order: blue 4 there is classic 1).
export function colours(page, x, y) {
  return page.evaluate(([cx, cy]) => {
    const classic = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15];
    const cell = window.linkctl.term.buffer.active.getLine(cy).getCell(cx);
    const fg = cell.isFgPalette() ? classic[cell.getFgColor()] : -1;
    const bg = cell.isBgPalette() ? classic[cell.getBgColor()] : -1;
    return { fg, bg, ch: cell.getChars() };
  }, [x, y]);
}

// Waits until the cell at the start of text has the given colours; fg or bg
// undefined: either.
export async function waitForColours(page, text, want) {
  const deadline = Date.now() + TIMEOUT_MS;
  let seen;
  for (;;) {
    const at = await find(page, text);
    if (at) {
      seen = await colours(page, at.x, at.y);
      if ((want.fg === undefined || seen.fg === want.fg) &&
          (want.bg === undefined || seen.bg === want.bg)) return seen;
    }
    if (Date.now() > deadline) {
      throw new Error(`"${text}" never had colours ${JSON.stringify(want)}; ` +
        `last seen ${JSON.stringify(seen)}\n${(await screen(page)).join('\n')}`);
    }
    await page.waitForTimeout(20);
  }
}

// The cursor as shown: its cell, and its shape from the renderer (none when
// hidden).
export function cursor(page) {
  return page.evaluate(() => {
    const { term } = window.linkctl;
    const el = document.querySelector('.xterm-rows .xterm-cursor');
    const shape = !el ? 'none'
      : el.classList.contains('xterm-cursor-block') ? 'block'
      : el.classList.contains('xterm-cursor-underline') ? 'underline' : 'other';
    return { x: term.buffer.active.cursorX, y: term.buffer.active.cursorY, shape };
  });
}

export async function waitForCursor(page, want) {
  const deadline = Date.now() + TIMEOUT_MS;
  let seen;
  for (;;) {
    seen = await cursor(page);
    if (Object.keys(want).every((k) => seen[k] === want[k])) return seen;
    if (Date.now() > deadline) {
      throw new Error(`the cursor never was ${JSON.stringify(want)}: ${JSON.stringify(seen)}`);
    }
    await page.waitForTimeout(20);
  }
}

// The page coordinates of the middle of cell (x, y).
export async function cellCentre(page, x, y) {
  return page.evaluate(([cx, cy]) => {
    const { term } = window.linkctl;
    const r = document.querySelector('.xterm-screen').getBoundingClientRect();
    const w = r.width / term.cols, h = r.height / term.rows;
    return { x: r.left + (cx + 0.5) * w, y: r.top + (cy + 0.5) * h };
  }, [x, y]);
}

export async function click(page, x, y) {
  const p = await cellCentre(page, x, y);
  await page.mouse.click(p.x, p.y);
}

// Finds text and clicks on its character at offset.
export async function clickText(page, text, offset = 0) {
  const at = await find(page, text);
  if (!at) throw new Error(`"${text}" is not on the screen:\n${(await screen(page)).join('\n')}`);
  await click(page, at.x + offset, at.y);
}
