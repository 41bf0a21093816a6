// SPDX-License-Identifier: MIT
// Figures of the demo's page (make bench-web): the size of what it loads,
// raw and gzipped; the time from the page's start to the desktop drawn; and
// from a key's keydown in the page to the frame that shows its effect. Each
// timing is taken in Chromium over several runs; medians and ranges are
// printed, and the table of sizes is written into docs/performance.md
// (between its bench-web marks), so that the doc shows the build's figures.
// LINKCTL_WEB_DIR names the built page, RUNS the number of loads, KEYS the
// number of keys, LINKCTL_DOC another doc to write the table into.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, openProgram, repo, startServer, waitForText } from '../tests/harness.mjs';

const webDir = process.env.LINKCTL_WEB_DIR || path.join(repo, 'build/web');
const runs = Number(process.env.RUNS || 10);
const keys = Number(process.env.KEYS || 100);

const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return { median: at(0.5), p90: at(0.9), min: v[0], max: v.at(-1), n: v.length };
};
const ms = (x) => x.toFixed(1);

const names = {
  'linkctl-web.js': 'linkctl-web.js (the page\'s glue)',
  'xterm.js': 'xterm.js (the emulator)',
};
const table = ['| file | raw bytes | gzip -9 bytes |', '|---|---:|---:|'];
for (const f of ['ein-test.wasm', 'ein-test.js', 'linkctl-web.js', 'xterm.js', 'addon-unicode11.js']) {
  const data = readFileSync(path.join(webDir, f));
  table.push(`| ${names[f] || f} | ${data.length} | ${gzipSync(data, { level: 9 }).length} |`);
}
console.log(table.join('\n'));
const doc = process.env.LINKCTL_DOC || path.join(repo, 'docs/performance.md');
const begin = '<!-- bench-web sizes: made by make bench-web -->';
const end = '<!-- end of bench-web sizes -->';
const text = readFileSync(doc, 'utf8');
const from = text.indexOf(begin), to = text.indexOf(end);
if (from < 0 || to < from) throw new Error(`${doc} has no bench-web marks`);
writeFileSync(doc, text.slice(0, from + begin.length) + '\n' + table.join('\n') + '\n' + text.slice(to));

const server = await startServer(webDir);
const browser = await launch();
try {
  // From the navigation's start to the first frame whose buffer has the
  // status line: the scripts and the module loaded, compiled, the program
  // started and its first screen parsed and rendered.
  const loads = [];
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage({ viewport: { width: 1024, height: 640 } });
    await page.goto(server.url, { waitUntil: 'commit' });
    const t = await page.waitForFunction(() => {
      const term = window.linkctl?.term;
      if (!term) return false;
      const last = term.buffer.active.getLine(term.rows - 1).translateToString(true);
      return last.startsWith(' Alt-X Exit') && performance.now();
    }, null, { polling: 'raf', timeout: 30000 });
    loads.push(await t.jsonValue());
    await page.close();
  }
  const l = stats(loads);
  console.log(`\nload to desktop drawn: median ${ms(l.median)} ms, p90 ${ms(l.p90)} ms, ` +
    `range ${ms(l.min)}-${ms(l.max)} ms over ${l.n} loads`);

  // Keys typed into the dialog's top line, "x" and Backspace in turn: from
  // the keydown in the page to the render of the frame whose buffer shows the
  // change at the caret.
  const { page } = await openProgram(browser, server.url, 'Alt-X');
  await page.keyboard.press('F1');
  await waitForText(page, 'Ein Test');
  await page.evaluate(() => {
    const { term } = window.linkctl;
    const lat = (window.latency = { t0: 0, want: null, done: null });
    document.querySelector('.xterm-helper-textarea')
      .addEventListener('keydown', () => { lat.t0 = performance.now(); }, true);
    term.onRender(() => {
      if (lat.want && lat.want()) {
        lat.want = null;
        lat.resolve(performance.now() - lat.t0);
      }
    });
  });
  const caret = await page.evaluate(() => {
    const b = window.linkctl.term.buffer.active;
    return { x: b.cursorX, y: b.cursorY };
  });
  // What the program sends the emulator for the keys, from here on.
  await page.evaluate(() => {
    const { term } = window.linkctl;
    const write = term.write.bind(term);
    window.sent = 0;
    term.write = (data, done) => {
      window.sent += data.length;
      return write(data, done);
    };
  });
  const latencies = [];
  for (let i = 0; i < keys; ++i) {
    const typing = i % 2 === 0;
    await page.evaluate(([x, y, ch]) => {
      const lat = window.latency;
      lat.done = new Promise((resolve) => { lat.resolve = resolve; });
      lat.want = () => window.linkctl.term.buffer.active.getLine(y).getCell(x).getChars() === ch;
    }, [caret.x, caret.y, typing ? 'x' : ' ']);
    await page.keyboard.press(typing ? 'x' : 'Backspace');
    latencies.push(await page.evaluate(() => window.latency.done));
  }
  const k = stats(latencies);
  console.log(`key to screen: median ${ms(k.median)} ms, p90 ${ms(k.p90)} ms, ` +
    `range ${ms(k.min)}-${ms(k.max)} ms over ${k.n} keys`);
  const sent = await page.evaluate(() => window.sent);
  console.log(`bytes per key: ${(sent / keys).toFixed(1)} ("x" and Backspace in turn)`);
  await page.close();
} finally {
  await browser.close();
  await server.stop();
}
