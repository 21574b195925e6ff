import { Window } from 'happy-dom';
import { describe, expect, it } from 'vitest';
import { createHostChannel, HOST_COMMAND, HOST_MARK, HOST_REPLY, NoHostError } from './host-channel.ts';

// A stand-in for the host's relay: answers each command from a table, as late as the test says.
function withRelay(answers: Record<string, { ok: boolean; value?: unknown; error?: string }>) {
  const win = new Window({ url: 'talvane://app/index.html' }) as unknown as globalThis.Window;
  const doc = win.document;
  doc.documentElement.setAttribute(HOST_MARK, '');
  const held: (() => void)[] = [];
  doc.addEventListener(HOST_COMMAND, (e) => {
    const request = JSON.parse(String((e as CustomEvent<string>).detail));
    const answer = answers[request.cmd] ?? { ok: false, error: `Command ${request.cmd} not found` };
    held.push(() => doc.dispatchEvent(new CustomEvent(HOST_REPLY, { detail: JSON.stringify({ id: request.id, ...answer }) })));
  });
  return { win, answerAll: () => held.splice(0).reverse().forEach((a) => a()) };
}

describe('the host channel through the relay', () => {
  it('settles each call with its own answer, whatever order the answers come in', async () => {
    const { win, answerAll } = withRelay({ app_version: { ok: true, value: '1.6.19' }, tray_status: { ok: true } });
    const a = createHostChannel(win);
    const b = createHostChannel(win);
    expect(a.available).toBe(true);
    const calls = [a.invoke('app_version'), b.invoke('tray_status', { name: 'Sam' }), a.invoke('nope')];
    answerAll();
    const [version, status, missing] = await Promise.allSettled(calls);
    expect(version).toEqual({ status: 'fulfilled', value: '1.6.19' });
    expect(status).toEqual({ status: 'fulfilled', value: null });
    expect(missing.status).toBe('rejected');
    expect((missing as PromiseRejectedResult).reason).toEqual(new Error('Command nope not found'));
  });

  it('ignores answers that are not its own or not readable', async () => {
    const { win, answerAll } = withRelay({ x: { ok: true, value: 1 } });
    const channel = createHostChannel(win);
    const call = channel.invoke('x');
    win.document.dispatchEvent(new CustomEvent(HOST_REPLY, { detail: '{not json' }));
    win.document.dispatchEvent(new CustomEvent(HOST_REPLY, { detail: JSON.stringify({ id: 'someone-else', ok: true, value: 2 }) }));
    answerAll();
    await expect(call).resolves.toBe(1);
  });

  it('without the relay\'s mark there is no host', async () => {
    const win = new Window({ url: 'http://page.test/' }) as unknown as globalThis.Window;
    const channel = createHostChannel(win);
    expect(channel.available).toBe(false);
    await expect(channel.invoke('app_version')).rejects.toBeInstanceOf(NoHostError);
    await expect(channel.listen('talvane-leaving', () => undefined)).rejects.toBeInstanceOf(NoHostError);
  });
});
