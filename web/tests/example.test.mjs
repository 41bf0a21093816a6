// SPDX-License-Identifier: MIT
// The outside examples, built for the browser against the installed package
// (make web-example), in Chromium: their own dialogs open and their links
// work. LINKCTL_WEB_EXAMPLE_DIR names the example build's folder (each
// program's page is a folder in it).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  colours, find, launch, openProgram, repo, startServer, waitForColours, waitForText,
} from './harness.mjs';

const examples = process.env.LINKCTL_WEB_EXAMPLE_DIR ||
  path.join(repo, 'build/web-example-tree');

describe('the outside examples in a browser', () => {
  let server, browser;

  before(async () => {
    server = await startServer(examples);
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('its settings dialog opens and its controls follow each other', async () => {
    const { page, errors } = await openProgram(browser, server.url + 'web/', 'Alt-X');
    await page.keyboard.press('F2');
    await waitForText(page, 'Backup settings');
    const folder = await find(page, 'Folder:');
    const field = { x: folder.x + 12, y: folder.y };
    assert.equal((await colours(page, field.x, field.y)).bg, 3, 'the folder is off at first');
    await waitForColours(page, 'Test mail', { bg: 7 });
    await page.keyboard.press('Alt+e');
    await waitForText(page, '[X] Enable backups');
    await page.waitForFunction(
      ([x, y]) => {
        const cell = window.linkctl.term.buffer.active.getLine(y).getCell(x);
        return cell.isBgPalette() && cell.getBgColor() === 4;  // the standard blue
      },
      [field.x, field.y]);
    await page.keyboard.press('Alt+r');
    await page.keyboard.type('ops@example.org');
    await waitForColours(page, 'Test mail', { bg: 2 });
    await page.keyboard.press('Escape');
    await waitForText(page, 'Backup settings', false);
    await page.keyboard.press('Alt+x');
    assert.equal(await page.evaluate(() => window.linkctl.ended), 0);
    await page.close();
    assert.deepEqual(errors, [], 'errors in the browser console');
  });

  test('the order form with controls of its own: the licence enables the name', async () => {
    const { page, errors } = await openProgram(browser, server.url + 'order-form-web/', 'Alt-X');
    await page.keyboard.press('F2');
    await waitForText(page, 'I accept the licence');
    const label = await find(page, 'Name');
    const field = { x: label.x + 12, y: label.y };
    assert.equal((await colours(page, field.x, field.y)).bg, 3, 'the name is off at first');
    await page.keyboard.press('Alt+i');
    await waitForText(page, '[X] I accept the licence');
    assert.equal((await colours(page, field.x, field.y)).bg, 1, 'the licence enables the name');
    await page.keyboard.press('Alt+n');
    await page.keyboard.type('Ada');
    await waitForText(page, 'Ada');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Alt+x');
    assert.equal(await page.evaluate(() => window.linkctl.ended), 0);
    await page.close();
    assert.deepEqual(errors, [], 'errors in the browser console');
  });

  test('the notes desk: the file dialog, a new window, the settings', async () => {
    const { page, errors } = await openProgram(browser, server.url + 'notes-desk-web/', 'Alt-X');
    await waitForText(page, 'Welcome');
    await page.keyboard.press('F3');
    await waitForText(page, 'Open a note');
    await waitForText(page, 'Folders');
    await page.keyboard.press('Escape');
    await waitForText(page, 'Open a note', false);
    await page.keyboard.press('F4');
    await waitForText(page, 'Untitled');
    await page.keyboard.press('Alt+o');
    await page.keyboard.press('s');
    await waitForText(page, 'Tab size');
    await page.keyboard.press('Escape');
    await waitForText(page, 'Tab size', false);
    await page.keyboard.press('Alt+x');
    assert.equal(await page.evaluate(() => window.linkctl.ended), 0);
    await page.close();
    assert.deepEqual(errors, [], 'errors in the browser console');
  });
});
