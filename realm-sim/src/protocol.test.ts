import { describe, expect, it } from 'vitest';
import { checkHandshake } from './realm/handshake.ts';
import { ClientPacketParser, S, packet } from './protocol.ts';

describe('client packet parser', () => {
  it.each([
    ['a response', ['1\0hello\0'], [{ packet: { code: 1, field: 'hello' } }]],
    ['codes alone', ['3\x008\0'], [{ packet: { code: 3 } }, { packet: { code: 8 } }]],
    ['a field split mid-character', [Buffer.from('4\0é', 'utf8').subarray(0, 3), Buffer.from('é\0', 'utf8').subarray(1)], [{ packet: { code: 4, field: 'é' } }]],
    ['a field without its NUL yet', ['1\0abc'], []],
    ['an unknown code', ['x\x003\0'], [{ problem: { kind: 'unknown-code', text: 'x' } }, { packet: { code: 3 } }]],
    ['a code of two digits', ['12\0'], [{ problem: { kind: 'unknown-code', text: '12' } }]],
  ])('reads %s', (_name, pieces, want) => {
    const p = new ClientPacketParser();
    expect(pieces.flatMap((x) => p.push(x as string | Buffer))).toEqual(want);
  });

  it('throws away an oversized field up to its NUL and reads on', () => {
    const p = new ClientPacketParser(1024);
    const events = [p.push('4\0' + 'a'.repeat(3000)), p.push('b\x003\0')].flat();
    expect(events).toEqual([{ problem: { kind: 'too-long', bytes: 3001 } }, { packet: { code: 3 } }]);
  });
});

describe('server packets', () => {
  it('keep one line per argument and check the count', () => {
    expect(packet(S.WRITE_LINE, 'two\nlines')).toBe('11\ntwo lines\n');
    expect(() => packet(S.LOCATION, 1, 2)).toThrow(/needs 3/);
    expect(() => packet(99)).toThrow(/Unknown/);
  });
});

describe('handshake answer', () => {
  const fp = '00ff10aabbccddeeff00112233445566';
  const good = ['BETA', '1.010', 'desktop-1.6.19 resume device stay', String(0x00ff10), fp, '1700000000000', '', `TALVANE_DEVICE:${'1'.repeat(32)}`, ''];
  const with_ = (i: number, v: string) => good.map((x, j) => (j === i ? v : x));

  it('accepts the nine answers with empty extensions', () => {
    expect(checkHandshake(good)).toEqual({ ok: true, answer: { version: good[2], fingerprint: fp, device: '1'.repeat(32) } });
  });

  it('expects fewer answers from a client without the extension words', () => {
    expect(checkHandshake([...good.slice(0, 2), 'desktop-1.6.19', ...good.slice(3, 6)]).ok).toBe(true);
  });

  it.each([
    ['a wrong client name', with_(0, 'ALPHA'), /client name/],
    ['a short fingerprint answer that does not match', with_(3, '1'), /first six digits/],
    ['an upper-case fingerprint', with_(4, fp.toUpperCase()), /fingerprint/],
    ['a time that is not a number', with_(5, 'soon'), /time/],
    ['a resume pass of the wrong form', with_(6, 'TALVANE_RESUME_WITH:abc'), /resume answer/],
    ['a sign-in key without its prefix', with_(8, 'f'.repeat(64)), /stay answer/],
    ['one answer too few', good.slice(0, 8), /expected 9 answers, got 8/],
  ])('refuses %s', (_name, answers, reason) => {
    const r = checkHandshake(answers);
    expect(r.ok).toBe(false);
    expect(!r.ok && r.reason).toMatch(reason);
  });
});
