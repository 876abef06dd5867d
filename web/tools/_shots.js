const path = require('path');
const fs = require('fs');
const { serve, launch, pause } = require('./browser');
(async () => {
  const server = await serve(process.argv[2], 0);
  const base = `http://127.0.0.1:${server.address().port}/?`;
  const browser = await launch();
  const out = '/work/shots/page-shell';
  fs.mkdirSync(out, { recursive: true });
  const shots = [
    ['bad-parameter.png', 'seed=abc&lang=en_US', null],
    ['bad-parameter-ru.png', 'seed=-1&lang=ru_RU', null],
    ['storage-none.png', 'lang=zh_Hant_TW', () => Object.defineProperty(window, 'indexedDB', { value: undefined })],
    ['install.png', 'lang=en_US', 'install'],
  ];
  for (const [name, query, prepare] of shots) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (typeof prepare === 'function') await page.evaluateOnNewDocument(prepare);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(base + query, { waitUntil: 'load' });
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
    if (prepare === 'install') await page.evaluate(() => {
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = () => Promise.resolve();
      window.dispatchEvent(offer);
    });
    await pause(1500);
    await page.screenshot({ path: path.join(out, name) });
    console.log(name);
    await context.close();
  }
  await browser.close(); server.close();
})();
