// SPDX-License-Identifier: MIT
// The outside example, built for the browser against the installed package
// (make web-example), in Chromium: its own dialog opens and its links work.
// LINKCTL_WEB_EXAMPLE_DIR names the built page's folder.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  colours, find, launch, openProgram, repo, startServer, waitForColours, waitForText,
} from './harness.mjs';

const exampleDir = process.env.LINKCTL_WEB_EXAMPLE_DIR ||
  path.join(repo, 'build/web-example-tree/web');

describe('the outside example in a browser', () => {
  let server, browser;

  before(async () => {
    server = await startServer(exampleDir);
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('its settings dialog opens and its controls follow each other', async () => {
    const { page, errors } = await openProgram(browser, server.url, 'Alt-X');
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
});
