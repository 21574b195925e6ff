// The passkey dialog against a real store, a scripted passkey service and fake timers, in each
// look: what it says, how the browser road waits, and which realm button it presses.
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderScreen } from '../testing.tsx';
import { setButtons, setPasskeyRequest, type PasskeyRequest } from '../../state/index.ts';
import { BROWSER_ROAD_TEXT, FINISH_IN_BROWSER, PasskeyDialog, REGISTER_TEXT, USE_TEXT, type PasskeyLook } from '../../accounts/passkeys/PasskeyDialog.tsx';
import { POLL_INTERVAL_MS, POLL_TIME_LIMIT_MS } from '../../accounts/passkeys/poll.ts';
import { passkeyService, type Fetch } from '../../accounts/passkeys/service.ts';

const T1 = '1'.repeat(64);
const T2 = '2'.repeat(64);
const SITE = 'https://site.example';
const WAITING = ['', '', '', '', '', '', '', 'Cancel'];
const READY = ['Done', '', '', '', '', '', '', 'Cancel'];

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

type StatusReply = () => Promise<Response>;
const reply = (status: number, body: string): StatusReply => () => Promise.resolve(new Response(body, { status }));
const hang: StatusReply = () => new Promise<Response>(() => {});

/** A service whose status answers come from a script the test changes as it goes. */
function scriptedService() {
  const asked: string[] = [];
  const state = { next: reply(200, '{"status":"new"}') as StatusReply };
  const fetchFn: Fetch = (url, init) => {
    asked.push(url);
    if (init?.signal?.aborted) return Promise.reject(new DOMException('aborted', 'AbortError'));
    return state.next();
  };
  return { asked, state, service: passkeyService(SITE, fetchFn) };
}

async function tick(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe.each<PasskeyLook>(['modern', 'legacy', 'java'])('the passkey dialog (%s look)', (look) => {
  function open(request: PasskeyRequest, buttons = WAITING) {
    const scripted = scriptedService();
    const view = renderScreen(<PasskeyDialog look={look} road="browser" service={scripted.service} />, { services: { siteOrigin: SITE } });
    act(() => {
      view.store.dispatch(setButtons(buttons, false));
      view.store.dispatch(setPasskeyRequest(request));
    });
    const box = () => screen.getByRole('dialog');
    const press = (name: string | RegExp) => act(() => void fireEvent.click(within(box()).getByRole('button', { name })));
    return { ...view, ...scripted, box, press };
  }

  it.each([
    ['login', 'Log in with a passkey', USE_TEXT],
    ['verify', 'Approve with your passkey', USE_TEXT],
    ['register', 'Add a passkey', REGISTER_TEXT],
  ] as const)('%s: titled %s with its text and the browser-road line', (purpose, title, text) => {
    const { box } = open({ purpose, ticket: T1 });
    expect(within(box()).getByText(title)).toBeTruthy();
    expect(within(box()).getByText(text)).toBeTruthy();
    expect(within(box()).getByText(BROWSER_ROAD_TEXT)).toBeTruthy();
    expect(within(box()).getByRole('button', { name: 'Open Browser' })).toBeTruthy();
    expect(within(box()).getByRole('button', { name: 'Cancel' })).toBeTruthy();
    expect(within(box()).queryByRole('button', { name: "I'm done in the browser" })).toBeNull();
  });

  it('opens the page for the ticket, then offers to open it again and restarts the wait', async () => {
    const { box, press, recorded, asked } = open({ purpose: 'login', ticket: T1 });
    press('Open Browser');
    expect(recorded.opened).toEqual([`${SITE}/web-client/passkey.html#t=${T1}`]);
    expect(within(box()).getByText(FINISH_IN_BROWSER).tagName).toBe('P');
    expect(within(box()).queryByText(BROWSER_ROAD_TEXT)).toBeNull();
    expect(within(box()).getByRole('button', { name: "I'm done in the browser" })).toBeTruthy();
    await tick(POLL_INTERVAL_MS);
    expect(asked).toEqual([`${SITE}/web-client/passkey/status?t=${T1}`]);
    press('Open Browser Again');
    expect(recorded.opened).toHaveLength(2);
    expect(recorded.opened[1]).toBe(recorded.opened[0]);
    // One wait only: the second press replaced the first.
    await tick(POLL_INTERVAL_MS);
    expect(asked).toHaveLength(2);
    await tick(POLL_INTERVAL_MS);
    expect(asked).toHaveLength(3);
  });

  it.each<[string, boolean, StatusReply]>([
    ['new', false, reply(200, '{"status":"new"}')],
    ['used', true, reply(200, '{"status":"used"}')],
    ['expired', true, reply(200, '{"status":"expired"}')],
    ['an answer without status', true, reply(200, '{"ok":true}')],
    ['a 503', false, reply(503, '{"status":"used"}')],
    ['an answer that is not JSON', false, reply(200, '<html>busy</html>')],
    ['a request that throws', false, () => Promise.reject(new TypeError('Failed to fetch'))],
    ['a request that hangs', false, hang],
  ])('a status poll reading %s ends the wait: %s', async (_, ends, status) => {
    const { press, store, recorded, state } = open({ purpose: 'login', ticket: T1 }, READY);
    state.next = status;
    press('Open Browser');
    await tick(POLL_INTERVAL_MS + POLL_TIME_LIMIT_MS + 10);
    expect(recorded.answers).toEqual(ends ? ['0'] : []);
    expect(store.getState().dialog.passkeyRequest === undefined).toBe(ends);
  });

  it('once done it waits for the realm’s "Done" before answering 0', async () => {
    const { press, store, recorded, state } = open({ purpose: 'verify', ticket: T1 });
    state.next = reply(200, '{"status":"used"}');
    press('Open Browser');
    await tick(POLL_INTERVAL_MS * 3);
    expect(recorded.answers).toEqual([]);
    expect(screen.getByRole('dialog')).toBeTruthy();
    act(() => void store.dispatch(setButtons(['  Done ', '', '', '', '', '', '', 'Cancel'], false)));
    expect(recorded.answers).toEqual(['0']);
    // finish: the request and the realm's buttons are gone with the dialog.
    expect(store.getState().dialog.passkeyRequest).toBeUndefined();
    expect(store.getState().buttons.every((b) => b === '')).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('"I\'m done in the browser" ends the wait at once', async () => {
    const { press, recorded, asked } = open({ purpose: 'login', ticket: T1 }, READY);
    press('Open Browser');
    press("I'm done in the browser");
    expect(recorded.answers).toEqual(['0']);
    await tick(POLL_INTERVAL_MS * 3);
    expect(asked).toEqual([]);
  });

  it.each([
    ['"Cancel" at the eighth button', '7', WAITING],
    ['"Cancel" with blanks around it', '7', ['', '', '', '', '', '', '', '  Cancel\t']],
    ['no "Cancel" there', '0', ['Done', '', '', '', '', '', '', '']],
    ['"Cancel" elsewhere', '0', ['Cancel', '', '', '', '', '', '', 'Back']],
  ])('Cancel with %s answers %s and clears the request and buttons', async (_, answer, buttons) => {
    const { press, store, recorded, asked } = open({ purpose: 'register', ticket: T1 }, buttons);
    press('Open Browser');
    press('Cancel');
    expect(recorded.answers).toEqual([answer]);
    expect(store.getState().dialog.passkeyRequest).toBeUndefined();
    expect(store.getState().buttons.every((b) => b === '')).toBe(true);
    await tick(POLL_INTERVAL_MS * 3);
    expect(asked).toEqual([]);
  });

  it('a new ticket starts fresh and ignores the old ticket’s late answer', async () => {
    const { press, store, recorded, state, asked } = open({ purpose: 'login', ticket: T1 }, READY);
    let late: (r: Response) => void = () => {};
    state.next = () => new Promise<Response>((resolve) => (late = resolve));
    press('Open Browser');
    await tick(POLL_INTERVAL_MS);
    expect(asked).toHaveLength(1);
    act(() => void store.dispatch(setPasskeyRequest({ purpose: 'register', ticket: T2 })));
    expect(within(screen.getByRole('dialog')).getByRole('button', { name: 'Open Browser' })).toBeTruthy();
    expect(within(screen.getByRole('dialog')).getByText('Add a passkey')).toBeTruthy();
    await act(async () => late(new Response('{"status":"used"}', { status: 200 })));
    await tick(POLL_INTERVAL_MS * 3);
    expect(recorded.answers).toEqual([]);
    expect(store.getState().dialog.passkeyRequest?.ticket).toBe(T2);
    expect(asked).toHaveLength(1);
  });

  it('stops asking once the dialog is gone', async () => {
    const { press, asked, unmount } = open({ purpose: 'login', ticket: T1 });
    press('Open Browser');
    await tick(POLL_INTERVAL_MS);
    unmount();
    await tick(POLL_INTERVAL_MS * 5);
    expect(asked).toHaveLength(1);
  });
});
