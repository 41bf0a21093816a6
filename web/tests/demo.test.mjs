// SPDX-License-Identifier: MIT
// The demo built for the browser (make web), in Chromium: the desktop, the
// dialog "Ein Test" and its links by keys, mouse and paste, resizing with the
// page, and the way out -- read from the terminal emulator's buffer, its
// colours and its cursor. LINKCTL_WEB_DIR names the built page's folder.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';

import {
  cellCentre, click, clickText, colours, find, launch, openProgram, repo, screen, startServer, waitForColours,
  waitForCursor, waitForText,
} from './harness.mjs';

const webDir = process.env.LINKCTL_WEB_DIR || path.join(repo, 'build/web');
const shots = process.env.LINKCTL_WEB_SHOTS || path.join(repo, 'build/web-shots');
const MENU = 'Drücke F1 für Test / Press F1 to test';
const grey = 7, green = 2, blue = 1, cyan = 3, darkGrey = 8, black = 0, yellow = 14;

describe('the demo in a browser', () => {
  let server, browser, page, errors;

  before(async () => {
    server = await startServer(webDir);
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });
  const start = async (viewport, options) => {
    ({ page, errors } = await openProgram(browser, server.url, 'Alt-X', viewport, options));
  };
  const openDialog = async (options) => {
    await start(undefined, options);
    await page.keyboard.press('F1');
    await waitForText(page, 'Ein Test');
  };
  // The dialog's top left corner.
  const dialog = async () => {
    const title = await find(page, 'Ein Test');
    const rows = await screen(page);
    return { x: rows[title.y].indexOf('╔'), y: title.y };
  };
  afterEach(async () => {
    // Whatever the test did, the page never reported an error.
    const seen = errors;
    await page?.close();
    page = undefined;
    assert.deepEqual(seen, [], 'errors in the browser console');
  });

  test('the desktop fills the page with its menu bar and status line', async () => {
    await start();
    const rows = await screen(page);
    const size = await page.evaluate(() => [window.linkctl.term.cols, window.linkctl.term.rows]);
    assert.equal(rows.length, size[1]);
    assert.ok(size[0] >= 80 && size[1] >= 25, `a 1024 x 640 page holds ${size}`);
    assert.ok(rows[0].startsWith('  ' + MENU), rows[0]);
    assert.ok(rows.at(-1).startsWith(' Alt-X Exit'), rows.at(-1));
    assert.match(rows[1], /^░+$/);
    assert.equal(rows[1].length, size[0]);
    // The colours of the terminal: the bars grey with red hot keys (the
    // whole menu entry is one), the desktop blue on grey.
    assert.deepEqual(await colours(page, 2, 0), { fg: 4, bg: grey, ch: 'D' });
    assert.deepEqual(await colours(page, 1, size[1] - 1), { fg: 4, bg: grey, ch: 'A' });
    assert.deepEqual(await colours(page, 0, 1), { fg: blue, bg: grey, ch: '░' });
    await waitForCursor(page, { shape: 'none' });
  });

  test('F1 and a click on the menu open "Ein Test"; Esc closes it', async () => {
    await start();
    await page.keyboard.press('F1');
    await waitForText(page, 'Ein Test');
    await page.keyboard.press('Escape');
    await waitForText(page, 'Ein Test', false);
    await clickText(page, MENU, 2);
    await waitForText(page, 'F1 for test');
    const item = await find(page, 'F1 for test');
    assert.ok(item.y > 0, 'the item is in the box below the bar');
    await click(page, item.x, item.y);
    await waitForText(page, 'Ein Test');
    await page.keyboard.press('Escape');
    await waitForText(page, 'Ein Test', false);
  });

  test('typing into the top line switches "Hallo", with the caret after the text', async () => {
    await openDialog();
    const d = await dialog();
    await waitForColours(page, 'Hallo', { bg: grey, fg: darkGrey });
    await page.keyboard.type('a');
    await waitForColours(page, 'Hallo', { bg: green });
    // The line starts one cell in; the caret stands after the "a", as a
    // line (insert mode), and as a block in overwrite mode.
    const a = { x: d.x + 2, y: d.y + 1 };
    assert.equal((await colours(page, a.x, a.y)).ch, 'a');
    await waitForCursor(page, { x: a.x + 1, y: a.y, shape: 'underline' });
    await page.keyboard.press('Insert');
    await waitForCursor(page, { x: a.x + 1, y: a.y, shape: 'block' });
    await page.keyboard.press('Insert');
    // The second line filled too: exactly one must hold text.
    await page.keyboard.press('Tab');
    await page.keyboard.type('b');
    await waitForColours(page, 'Hallo', { bg: grey });
    await page.keyboard.press('Backspace');
    await waitForColours(page, 'Hallo', { bg: green });
  });

  test('Alt-E and a click on "einschalten" switch the line after "Eingabe:", its label and the history icon',
    async () => {
      await openDialog();
      const label = await find(page, 'Eingabe:');
      const line = { x: label.x + 10, y: label.y };
      assert.equal(await find(page, '▐↓▌'), null);
      assert.equal((await colours(page, line.x, line.y)).bg, cyan);
      assert.equal((await colours(page, label.x + 1, label.y)).fg, black);
      await page.keyboard.press('Alt+e');
      await waitForText(page, '[X] einschalten');
      await waitForText(page, '▐↓▌');
      assert.equal((await colours(page, line.x, line.y)).bg, blue);
      // The label shows its hot letters while its line is on.
      assert.equal((await colours(page, label.x + 1, label.y)).fg, yellow);
      await page.keyboard.press('Alt+i');
      await page.keyboard.type('merk');
      await waitForText(page, 'Eingabe:  merk');
      await clickText(page, 'einschalten', 3);
      await waitForText(page, '[ ] einschalten');
      await waitForText(page, '▐↓▌', false);
      assert.equal((await colours(page, line.x, line.y)).bg, cyan);
      assert.equal((await colours(page, label.x + 1, label.y)).fg, black);
    });

  test('a radio button choice switches the buttons and the items', async () => {
    await openDialog();
    await page.keyboard.type('Maus');
    await waitForText(page, 'Maus');
    await waitForColours(page, 'an, wenn <- ein', { bg: green });
    await waitForColours(page, 'an, wenn <- aus', { bg: grey });
    const box = await find(page, '[ ] Feld A');
    assert.equal((await colours(page, box.x + 4, box.y)).fg, darkGrey, 'disabled at first');
    await clickText(page, 'Checkboxen', 2);
    await waitForText(page, '(•) Checkboxen');
    await waitForColours(page, 'an, wenn <- ein', { bg: grey });
    await waitForColours(page, 'an, wenn <- aus', { bg: green });
    assert.equal((await colours(page, box.x + 4, box.y)).fg, black, 'enabled now');
    await click(page, box.x + 4, box.y);
    await waitForText(page, '[X] Feld A');
    // The picture for the README: the dialog after a few changes.
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, 'web-dialog.png') });
  });

  test('dragging the title moves the dialog', async () => {
    await openDialog();
    const from = await find(page, 'Ein Test');
    const grab = await cellCentre(page, from.x, from.y);
    const drop = await cellCentre(page, from.x - 9, from.y + 4);
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await page.mouse.move(drop.x, drop.y, { steps: 6 });
    await page.mouse.up();
    await page.waitForFunction(
      ([x, y]) => window.linkctl.term.buffer.active.getLine(y).translateToString(false)
        .indexOf('Ein Test') === x,
      [from.x - 9, from.y + 4]);
    const rows = await screen(page);
    assert.ok(!rows[from.y].includes('Ein Test'), 'nothing is left where it was');
  });

  test('a paste lands in the line as typed text', async () => {
    await openDialog();
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'Bäume');
      document.querySelector('.xterm-helper-textarea')
        .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
    });
    await waitForText(page, 'Bäume');
    await waitForColours(page, 'Hallo', { bg: green });
    const at = await find(page, 'Bäume');
    await waitForCursor(page, { x: at.x + 5, y: at.y });
  });

  // Cmd+V as Chromium on a Mac sends it: the key with the editing command
  // it stands for, which runs unless the page cancels the key.
  const appleCmdV = async () => {
    const cdp = await page.context().newCDPSession(page);
    const meta = { key: 'Meta', code: 'MetaLeft', windowsVirtualKeyCode: 91, location: 1 };
    const v = { key: 'v', code: 'KeyV', windowsVirtualKeyCode: 86, modifiers: 4 };
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...meta, modifiers: 4 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...v, commands: ['paste'] });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...v });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...meta, modifiers: 0 });
    await cdp.detach();
  };
  // The dialog open on a page that may use the clipboard, and what the
  // emulator sends the program from then on.
  const openForPaste = async (platform) => {
    await openDialog({ permissions: ['clipboard-read', 'clipboard-write'], platform });
    await page.evaluate(() => {
      window.sent = [];
      window.linkctl.term.onData((d) => window.sent.push(d));
    });
  };
  // The text of the top line, from one cell in to its label.
  const topLine = async () => {
    const d = await dialog();
    const row = (await screen(page))[d.y + 1];
    return row.slice(d.x + 2, row.indexOf('Hallo')).trimEnd();
  };

  // The browser's paste keys, with the clipboard a person copied to. A line
  // break in a single line is a blank, as with a terminal's paste, and Enter
  // never reaches the dialog.
  for (const c of [
    { keys: 'Control+V', text: 'Grüße 東京', shown: 'Grüße 東京', columns: 10 },
    { keys: 'Control+V', text: 'eins\nzwei\r\ndrei', shown: 'eins zwei drei', columns: 14 },
    { keys: 'Control+Shift+V', text: 'Bäume', shown: 'Bäume', columns: 5 },
    { keys: 'Cmd+V', platform: 'MacIntel', text: 'Grüße 東京', shown: 'Grüße 東京', columns: 10 },
  ]) {
    test(`${c.keys}${c.platform ? ' on ' + c.platform : ''} pastes ${JSON.stringify(c.text)} into the line once`,
      async () => {
        await openForPaste(c.platform);
        const d = await dialog();
        await page.evaluate((t) => navigator.clipboard.writeText(t), c.text);
        if (c.keys === 'Cmd+V') await appleCmdV();
        else await page.keyboard.press(c.keys);
        await waitForText(page, c.shown);
        await waitForCursor(page, { x: d.x + 2 + c.columns, y: d.y + 1 });
        assert.equal(await topLine(), c.shown);
        await waitForColours(page, 'Hallo', { bg: green });
        // One bracketed paste, no Ctrl-V key before or after it.
        const sent = await page.evaluate(() => window.sent);
        assert.deepEqual(sent, ['\x1b[200~' + c.text.replace(/\r?\n/g, '\r') + '\x1b[201~']);
        assert.ok((await screen(page)).some((r) => r.includes('Ein Test')), 'the dialog is still open');
      });
  }

  test('on a Mac, Ctrl+V stays the key Ctrl-V and pastes nothing', async () => {
    await openForPaste('MacIntel');
    await page.evaluate(() => navigator.clipboard.writeText('Bäume'));
    await page.keyboard.press('Control+V');
    await page.waitForFunction(() => window.sent.length > 0);
    assert.deepEqual(await page.evaluate(() => window.sent), ['\x16']);
    assert.equal(await topLine(), '');
  });

  test('resizing the page resizes the desktop', async () => {
    await start();
    for (const viewport of [{ width: 720, height: 420 }, { width: 1280, height: 800 }]) {
      await page.setViewportSize(viewport);
      await page.waitForFunction(
        ([w]) => {
          const { term } = window.linkctl;
          const b = term.buffer.active;
          const last = b.getLine(term.rows - 1).translateToString(false, 0, term.cols);
          const desk = b.getLine(1).translateToString(false, 0, term.cols);
          return Math.abs(term.cols * 10 - w) < 200 && last.startsWith(' Alt-X Exit') &&
            desk === '░'.repeat(term.cols);
        },
        [viewport.width]);
    }
    // The dialog opens centred on the new size.
    await page.keyboard.press('F1');
    await waitForText(page, 'Ein Test');
    const rows = await screen(page);
    const y = rows.findIndex((r) => r.includes('╔'));
    const left = rows[y].indexOf('╔'), right = rows[y].length - rows[y].lastIndexOf('╗') - 1;
    assert.ok(Math.abs(left - right) <= 3, `centred: ${left} left, ${right} right`);
  });

  test('Alt-X ends the program and gives the emulator back', async () => {
    await start();
    await page.keyboard.press('Alt+x');
    const status = await page.evaluate(() => window.linkctl.ended);
    assert.equal(status, 0);
    const state = await page.evaluate(() => {
      const { term } = window.linkctl;
      return { buffer: term.buffer.active.type, mouse: term.modes.mouseTrackingMode,
        paste: term.modes.bracketedPasteMode };
    });
    assert.deepEqual(state, { buffer: 'normal', mouse: 'none', paste: false });
    await waitForText(page, 'Ein Test has ended');
  });

  test('a wide character and an emoji land in the line with the caret after them', async () => {
    await openDialog();
    const d = await dialog();
    await page.keyboard.insertText('漢😀');
    await waitForText(page, '漢😀');
    const at = await find(page, '漢');
    assert.equal(at.y, d.y + 1);
    // Two cells each.
    await waitForCursor(page, { x: at.x + 4, y: at.y });
  });

  // The program lays its text out by the emulator's widths, also where they
  // are not those of today's Unicode: a letter with a combining accent in
  // one cell, an emoji ZWJ sequence as its two pictures (four cells), and an
  // emoji newer than the emulator's Unicode version in one.
  test('the caret follows characters whose widths are the emulator\'s own', async () => {
    await openDialog();
    const d = await dialog();
    await page.keyboard.insertText('Ae\u0301\u{1F469}\u200D\u{1F4BB}\u{1F972}Z');
    await waitForText(page, 'Z');
    const row = d.y + 1;
    const columns = await page.evaluate((y) => {
      const line = window.linkctl.term.buffer.active.getLine(y);
      const at = (ch) => {
        for (let x = 0; x < line.length; ++x) if (line.getCell(x).getChars() === ch) return x;
        return -1;
      };
      return { a: at('A'), z: at('Z') };
    }, row);
    assert.equal(columns.z - columns.a, 1 + 1 + 4 + 1);
    // Moved away and back, the caret is placed anew, by column: it stands
    // after the Z only where the program counted the columns as shown.
    await waitForCursor(page, { x: columns.z + 1, y: row });
    await page.keyboard.press('Home');
    await waitForCursor(page, { x: columns.a, y: row });
    await page.keyboard.press('End');
    await waitForCursor(page, { x: columns.z + 1, y: row });
  });
});
