// Befriending on the page against a quorvex-server of its own: a phone opened with a friend link
// (?friend=CODE) asks whether to add that player and adds them on Add; a link whose code is none
// is refused in words; the befriending dialog's field takes what is typed on the phone's keyboard
// (the page's offscreen input holds the focus while the field is focused); the copy button puts
// the player's code on the clipboard.
//   QX_SERVER=build/server/quorvex-server node web/tools/befriend_test.js SITE
'use strict';
const path = require('path');
const { serve, launch, openGame, widgetPoint, pause, startService } = require('./browser');

const site = process.argv[2] || 'build-web/site';
const kPhone = { width: 390, height: 844, ratio: 3, touch: true };

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}
const dump = (page) => page.evaluate(() => window.quorvex.dump());
const run = (page, script) => page.evaluate((text) => window.quorvex.run(text), script);
const lastToast = (state) => (state.toasts.length ? state.toasts[state.toasts.length - 1].text : '');

async function waitFor(page, test, what, ms = 8000) {
  const until = Date.now() + ms;
  for (;;) {
    const state = await dump(page);
    if (test(state)) return state;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await pause(50);
  }
}

async function tap(page, name) {
  const point = await widgetPoint(page, name);
  if (!point) throw new Error(`no visible widget ${name}`);
  await page.touchscreen.tap(point.x, point.y);
}

// A player of its own (a browser context keeps its own storage), on the main menu.
async function player(browser, base, extra = '') {
  const context = await browser.createBrowserContext();
  const page = await openGame(context, `${base}${extra}`, kPhone);
  await waitFor(page, (s) => s.screen === 0 && s.social.friend_code, 'the main menu, signed in');
  return { context, page };
}

async function main() {
  if (!process.env.QX_SERVER) throw new Error('QX_SERVER must name a quorvex-server binary');
  const service = await startService();
  const server = await serve(site, 0, { service: service.origin });
  const base = `http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US&online=/service`;
  const browser = await launch();
  const problems = [];
  try {
    const a = await player(browser, base);
    const codeA = (await dump(a.page)).social.friend_code;
    check(/^[A-HJ-NP-Z2-9]{8}$/.test(codeA), `the player's code is a code (${codeA})`);

    // The link, in lower case as a hand might copy it: asked about, sent on Add, told.
    const b = await player(browser, base, `&friend=${codeA.toLowerCase()}`);
    let state = await waitFor(b.page, (s) => s.friend_dialog, 'the question of the friend link');
    check(state.friend_dialog.field === codeA &&
      state.friend_dialog.title === `Add the player with the code ${codeA} as a friend?`,
      `the link asks about its code, which waits in the field (${state.friend_dialog.title})`);
    check(state.toasts.every((t) => t.text !== 'Friend added!'), 'nothing is sent before the player says so');
    await tap(b.page, 'Button_add_friend');
    state = await waitFor(b.page, (s) => lastToast(s) === 'Friend added!', 'the answer to Add');
    check(true, 'Add sends the link\'s code and the answer is told: "Friend added!"');
    // The other player logs in (the friends come with the login) and opens the friends screen.
    await run(a.page, 'press Button_connect');
    await waitFor(a.page, (s) => s.social.open, 'the login');
    await pause(500);
    await tap(a.page, 'Button_avatar');
    state = await waitFor(a.page, (s) => s.facebook_screen, 'the friends screen');
    const friendRows = state.facebook_screen.rows.filter((r) => r.color[2] === 255);
    check(friendRows.length === 1, `the other player sees the new friend on the friends screen (${
      JSON.stringify(state.facebook_screen.rows.map((r) => r.name))})`);

    // A link whose code is none: refused in words, no question, nothing sent.
    const c = await player(browser, base, '&friend=K7QX2M90');
    state = await waitFor(c.page, (s) => lastToast(s) === "The link's friend code is not valid",
      'the refusal of a bad link');
    check(!state.friend_dialog, 'a bad link\'s code is refused in words and never asked about');

    // Typing on the phone's keyboard: the field's touch focuses the page's offscreen input.
    await run(c.page, 'press Button_leaderboard');
    await waitFor(c.page, (s) => s.leaderboard_screen && s.leaderboard_screen.status === 'shown',
      'the leaderboard screen');
    await pause(400);
    await tap(c.page, 'Button_board_add_friend');
    await waitFor(c.page, (s) => s.friend_dialog, 'the befriending dialog');
    await tap(c.page, 'Field_friend_code');
    await waitFor(c.page, (s) => s.friend_dialog && s.friend_dialog.focused, 'the focused field');
    const focused = await c.page.evaluate(() => document.activeElement && document.activeElement.id);
    check(focused === 'keyboard', `a focused field gives the page's focus to its offscreen input (${focused})`);
    await c.page.keyboard.type('k7o');
    state = await waitFor(c.page, (s) => s.friend_dialog.field === 'K7', 'the typed text');
    check(state.friend_dialog.message === 'Codes have no 0, O, 1 or I',
      `the keyboard's text goes in upper-cased and a look-alike is refused in words (${state.friend_dialog.message})`);
    await c.page.keyboard.press('Backspace');
    await c.page.keyboard.press('Enter');
    state = await waitFor(c.page, (s) => s.friend_dialog.field === 'K' &&
      s.friend_dialog.message === 'A code has 8 characters', 'Backspace and Enter');
    check(true, 'Backspace takes a character away and Enter sends, refusing a short code');

    // The copy button: the player's code on the clipboard.
    await c.context.overridePermissions(new URL(base).origin, ['clipboard-read', 'clipboard-write',
                                                               'clipboard-sanitized-write']);
    await tap(c.page, 'Button_copy_code');
    await waitFor(c.page, (s) => lastToast(s) === 'Copied', 'the copy\'s toast');
    const copied = await c.page.evaluate(() => navigator.clipboard.readText().catch((e) => 'error: ' + e));
    check(copied === (await dump(c.page)).social.friend_code, `Copy code puts the code on the clipboard (${copied})`);

    if (process.env.QX_SHOTS)
      await c.page.screenshot({ path: path.join(process.env.QX_SHOTS, 'page-dialog-typed-390x844@3.png') });
    // A new player has no best and no portrait yet: the service's 404s for those are answers the
    // game expects, which the browser logs all the same.
    for (const p of [a, b, c])
      problems.push(...p.page.problems.filter((text) => !/status of 404/.test(text)));
  } finally {
    await browser.close();
    server.close();
    service.stop();
  }
  check(problems.length === 0, 'no error in the browser\'s console' +
    (problems.length ? ':\n  ' + problems.join('\n  ') : ''));
  console.log(failures ? `befriend_test: ${failures} failed` : 'befriend_test: passed');
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.error('befriend_test: ' + (error.stack || error));
  process.exit(1);
});
