// SPDX-License-Identifier: MIT
// The page of a linkctl program built for the browser: a terminal emulator
// that fills the page, and the link the program's web backend uses to draw
// on it and to wait for its input (Module.linkctlPage). Loaded before the
// program's own script, which starts once it has loaded.
'use strict';

(function () {
  // The classic colours, in the emulator's order (red is 1, blue 4), the
  // same as in the project's terminal pictures.
  const theme = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#ffffff', cursorAccent: '#000000',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };
  const term = new Terminal({
    theme,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", monospace',
    fontSize: 16,
    scrollback: 0,
    // The program's colours as they are: bright is a colour, not bold.
    drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1,
    allowProposedApi: true,
  });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  // Wide characters and emoji take two cells, as in current terminals. The
  // program lays its text out by the same widths (page.width): those of the
  // version's provider, which the addon hands to whoever it is activated on.
  let widths = null;
  new Unicode11Addon.Unicode11Addon().activate({ unicode: { register: (p) => (widths = p) } });
  term.loadAddon(new Unicode11Addon.Unicode11Addon());
  term.unicode.activeVersion = widths.version;
  // The browser's paste key (Cmd+V on Apple's systems, Ctrl+V elsewhere) is
  // left to the browser, whose paste event the emulator brings as a
  // bracketed paste; the emulator would send the control character Ctrl-V
  // instead. A Mac's Ctrl+V stays that key; Ctrl+Shift+V pasted already. By
  // keyCode, as the emulator and the browser's shortcuts go, on any layout.
  const apple = /^(Mac|iPhone|iPad|iPod)/.test(navigator.platform);
  term.attachCustomKeyEventHandler((e) =>
    !(e.type === 'keydown' && e.keyCode === 86 && !e.shiftKey && !e.altKey &&
      (apple ? e.metaKey && !e.ctrlKey : e.ctrlKey && !e.metaKey)));
  const box = document.getElementById('terminal');
  term.open(box);
  fit.fit();
  new ResizeObserver(() => fit.fit()).observe(box);
  term.focus();

  // What the emulator sent (keys, paste, mouse reports) as bytes, oldest first.
  const queue = [];
  let waiter = null;
  let timer = null;
  const wake = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    const resolve = waiter;
    waiter = null;
    if (resolve) resolve();
  };
  const utf8 = new TextEncoder();
  term.onData((text) => {
    queue.push(utf8.encode(text));
    wake();
  });
  // Mouse reports of the old kind come as bytes, not text.
  term.onBinary((text) => {
    queue.push(Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff));
    wake();
  });
  term.onResize(wake);

  const page = {
    cols: () => term.cols,
    // The columns the emulator gives a code point: 0 (it joins the one
    // before), 1 or 2.
    width: (cp) => widths.wcwidth(cp),
    rows: () => term.rows,
    write: (bytes) => term.write(bytes),
    ready: () => queue.length > 0,
    // Settles when input comes, the size changes or timeoutMs (unless -1)
    // has passed.
    wait: (timeoutMs) =>
      new Promise((resolve) => {
        waiter = resolve;
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
      }),
    // Moves up to capacity queued bytes to heap[at..]; returns how many.
    take: (heap, at, capacity) => {
      let n = 0;
      while (queue.length > 0 && n < capacity) {
        const chunk = queue[0];
        const count = Math.min(chunk.length, capacity - n);
        heap.set(chunk.subarray(0, count), at + n);
        n += count;
        if (count === chunk.length) queue.shift();
        else queue[0] = chunk.subarray(count);
      }
      return n;
    },
  };

  const errorText = (text) => term.write('\r\n\x1b[91m' + text.replace(/\n/g, '\r\n') + '\x1b[0m');
  let finished;
  const ended = new Promise((resolve) => (finished = resolve));
  window.Module = {
    linkctlPage: page,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      errorText(text);
    },
    onExit: (status) => {
      term.write('\r\n' + document.title + ' has ended' +
                 (status === 0 ? '' : ' (status ' + status + ')') +
                 '. Reload the page to start it again.\r\n');
      finished(status);
    },
    onAbort: (what) => {
      errorText(document.title + ' stopped: ' + what);
      finished(-1);
    },
  };
  // A program that ends after it has waited ends inside the browser's loop:
  // the runtime throws its exit out to the page once onExit has run. That is
  // its end, not an error.
  window.addEventListener('unhandledrejection', (e) => {
    if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
  });
  // For scripts that look at the page: the emulator, and the program's end.
  window.linkctl = { term, ended };
})();
