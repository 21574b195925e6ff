import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Prompt } from '../seams.ts';
import { createAutoSignIn, decideAnswer, learnedLogin } from './auto-sign-in.ts';
import { createAway, RESUME_RECORD_MS, type ResumeRecord } from './away.ts';
import { AWAY_LOGIN_KEY, AWAY_RESUME_KEY } from './keys.ts';
import { memoryStorage, sourceOf } from './test-fakes.ts';

const T0 = Date.UTC(2030, 0, 1);
const ACCOUNT: Prompt = { kind: 'string', text: 'What is the name of your account?' };
const CHARACTER: Prompt = { kind: 'string', text: 'What is the name of the character?' };
const PASSWORD: Prompt = { kind: 'password', text: 'What is your password?' };
const buttons = (labels: string[], screen = ''): Prompt => ({ kind: 'buttons', labels: [...labels, ...Array(8 - labels.length).fill('')], screen });
const SIGN_IN = buttons(['Log In', 'Passkey Login', 'New Account']);
const LIST = (...names: string[]) => buttons(names, 'Welcome back.\nWhich character will you play?');

const record = (over: Partial<ResumeRecord> = {}): ResumeRecord => ({ character: 'Thalionwen', account: 'elwen', passkey: false, at: T0, ...over });

describe('which answer a resume record gives', () => {
  it.each<{ name: string; prompt: Prompt; rec?: Partial<ResumeRecord>; answer: string | number | null }>([
    { name: 'account question', prompt: ACCOUNT, answer: 'elwen' },
    { name: 'account question, no account kept', prompt: ACCOUNT, rec: { account: undefined }, answer: null },
    { name: 'character question', prompt: CHARACTER, answer: 'Thalionwen' },
    { name: 'a question that only mentions a character', prompt: { kind: 'string', text: 'Rename: What is the name of the character?' }, answer: null },
    { name: 'password, never', prompt: PASSWORD, answer: null },
    { name: 'log in, last sign-in typed', prompt: SIGN_IN, answer: 0 },
    { name: 'log in, last sign-in used a passkey', prompt: SIGN_IN, rec: { passkey: true }, answer: 1 },
    { name: 'passkey kept but no passkey button', prompt: buttons(['Log In']), rec: { passkey: true }, answer: 0 },
    { name: 'load char', prompt: buttons(['New Char', ' Load Char ']), answer: 1 },
    { name: 'exact label', prompt: LIST('Thalion', 'Thalionwen'), answer: 1 },
    { name: 'exact label after a shorter prefix', prompt: LIST('Thal', 'Thalion', 'thalionwen'), answer: 2 },
    { name: '6-letter cut of a long name', prompt: LIST('Ori', 'Thalio'), answer: 1 },
    { name: '4-letter label for a longer name', prompt: LIST('Thal', 'Other'), answer: 1 },
    { name: '4-letter label for a 4-letter name', prompt: LIST('Ori', 'Thal'), rec: { character: 'Thal' }, answer: 1 },
    { name: 'no label: Other', prompt: LIST('Ori', 'Gimli', 'Other'), answer: 2 },
    { name: 'no label and no Other', prompt: LIST('Ori', 'Gimli'), answer: null },
    { name: 'a list without the question', prompt: buttons(['Thalionwen', 'Ori'], 'You stand in a hall.'), answer: null },
  ])('$name', ({ prompt, rec, answer }) => {
    expect(decideAnswer(prompt, record(rec))).toBe(answer);
  });
});

describe('what the player’s answers teach', () => {
  it.each<{ name: string; prompt: Prompt; answer: string | number; learned: object | null }>([
    { name: 'account name, trimmed and lower case', prompt: ACCOUNT, answer: '  Elwen ', learned: { account: 'elwen' } },
    { name: 'blank account name', prompt: ACCOUNT, answer: '   ', learned: null },
    { name: 'another question', prompt: CHARACTER, answer: 'Thalion', learned: null },
    { name: 'passkey login pressed', prompt: SIGN_IN, answer: 1, learned: { passkey: true } },
    { name: 'log in pressed', prompt: SIGN_IN, answer: 0, learned: { passkey: false } },
    { name: 'another button', prompt: SIGN_IN, answer: 2, learned: null },
    { name: 'a button index out of range', prompt: SIGN_IN, answer: 12, learned: null },
  ])('$name', ({ prompt, answer, learned }) => {
    expect(learnedLogin(prompt, answer)).toEqual(learned);
  });
});

function setup(resume: unknown | null) {
  const local = memoryStorage();
  const session = memoryStorage(resume === null ? {} : { [AWAY_RESUME_KEY]: typeof resume === 'string' ? resume : JSON.stringify(resume) });
  const away = createAway({
    getState: () => ({ dialog: {}, chat: { active: false }, character: {} }),
    subscribe: () => {},
    sendChat: () => {},
    reload: () => {},
    local: sourceOf(local),
    session: sourceOf(session),
  });
  const sent: (string | number)[] = [];
  let cleared = 0;
  const auto = createAutoSignIn({
    resumeRecord: () => away.resumeRecord(),
    endResume: () => away.endResume(),
    sendResponse: (answer) => sent.push(answer),
    clearDialog: () => cleared++,
    local: sourceOf(local),
  });
  return { auto, away, sent, local, session, cleared: () => cleared };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => vi.useRealTimers());

describe('automatic answers after a reload', () => {
  it.each([
    { name: 'no record', resume: null, sent: [] },
    { name: 'record 181 s old', resume: { character: 'Thalionwen', account: 'elwen', at: T0 - 181_000 }, sent: [] },
    { name: 'record from the future', resume: { character: 'Thalionwen', account: 'elwen', at: T0 + 60_000 }, sent: [] },
    { name: 'record that does not parse', resume: '{"character":', sent: [] },
    { name: 'fresh record with an account', resume: { character: 'Thalionwen', account: 'elwen', at: T0 - 5000 }, sent: ['elwen'] },
    { name: 'fresh record without an account', resume: { character: 'Thalionwen', at: T0 - 5000 }, sent: [] },
  ])('account question with $name', ({ resume, sent }) => {
    const h = setup(resume);
    h.auto.offer(ACCOUNT);
    vi.advanceTimersByTime(249);
    expect(h.sent).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(h.sent).toEqual(sent);
    expect(h.cleared()).toBe(sent.length);
  });

  it('presses the passkey button when the record says the last sign-in used one', () => {
    const h = setup({ character: 'Thalionwen', account: 'elwen', passkey: true, at: T0 });
    h.auto.offer(SIGN_IN);
    vi.advanceTimersByTime(250);
    expect(h.sent).toEqual([1]);
  });

  it('a prompt replaced within 250 ms sends nothing for it', () => {
    const h = setup({ character: 'Thalionwen', account: 'elwen', at: T0 });
    h.auto.offer(ACCOUNT);
    vi.advanceTimersByTime(100);
    h.auto.offer(PASSWORD);
    vi.advanceTimersByTime(1000);
    expect(h.sent).toEqual([]);
  });

  it('never answers a password, even with a record', () => {
    const h = setup({ character: 'Thalionwen', account: 'elwen', at: T0 });
    h.auto.offer(PASSWORD);
    vi.advanceTimersByTime(1000);
    expect(h.sent).toEqual([]);
  });

  it('a refused answer is not repeated: the prompt coming straight back ends the resume', () => {
    const h = setup({ character: 'Thalionwen', account: 'elwen', at: T0 });
    h.auto.offer(CHARACTER);
    vi.advanceTimersByTime(250);
    expect(h.sent).toEqual(['Thalionwen']);
    // "Thalionwen is already in the realm." and the same question again.
    h.auto.offer(CHARACTER);
    vi.advanceTimersByTime(5000);
    h.auto.offer(CHARACTER);
    vi.advanceTimersByTime(5000);
    expect(h.sent).toEqual(['Thalionwen']);
    expect(h.away.resumeRecord()).toBeNull();
    expect(h.session.getItem(AWAY_RESUME_KEY)).toBeNull();
  });

  it('a prompt that returns after the player answered something is answered again', () => {
    const h = setup({ character: 'Thalionwen', account: 'elwen', at: T0 });
    h.auto.offer(ACCOUNT);
    vi.advanceTimersByTime(250);
    h.auto.offer(PASSWORD);
    h.auto.record('secret');
    h.auto.offer(ACCOUNT);
    vi.advanceTimersByTime(250);
    expect(h.sent).toEqual(['elwen', 'elwen']);
  });

  it('the record expires 180 s after it was written, however many prompts came', () => {
    const h = setup({ character: 'Thalionwen', account: 'elwen', at: T0 });
    vi.advanceTimersByTime(RESUME_RECORD_MS + 1);
    h.auto.offer(ACCOUNT);
    vi.advanceTimersByTime(250);
    expect(h.sent).toEqual([]);
  });

  it('the realm’s away line ends the resume and removes the stored record', () => {
    const h = setup({ character: 'Thalionwen', account: 'elwen', at: T0 });
    h.away.supported();
    h.auto.offer(ACCOUNT);
    vi.advanceTimersByTime(250);
    expect(h.sent).toEqual([]);
    expect(h.session.getItem(AWAY_RESUME_KEY)).toBeNull();
  });
});

describe('recording answers', () => {
  it.each<{ name: string; steps: [Prompt | null, string | number][]; stored: object | null }>([
    { name: 'account typed', steps: [[ACCOUNT, ' Elwen']], stored: { account: 'elwen' } },
    { name: 'passkey then log in', steps: [[SIGN_IN, 1], [SIGN_IN, 0]], stored: { passkey: false } },
    { name: 'account kept through a passkey press', steps: [[ACCOUNT, 'elwen'], [SIGN_IN, 1]], stored: { account: 'elwen', passkey: true } },
    { name: 'password is never stored', steps: [[PASSWORD, 'hunter2']], stored: null },
    { name: 'no current prompt', steps: [[null, 'elwen']], stored: null },
  ])('$name', ({ steps, stored }) => {
    const h = setup(null);
    for (const [prompt, answer] of steps) {
      if (prompt) h.auto.offer(prompt);
      h.auto.record(answer);
    }
    const text = h.local.getItem(AWAY_LOGIN_KEY);
    expect(text === null ? null : JSON.parse(text)).toEqual(stored);
  });
});
