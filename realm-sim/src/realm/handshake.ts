// The client's handshake answer: six fixed answers, then one per extension word it announces.

export interface HandshakeAnswer {
  version: string;
  fingerprint: string;
  resumeWith?: string;
  device?: string;
  signInWith?: string;
}

const EXTENSIONS = ['resume', 'device', 'stay'] as const;

/** How many answers a client announcing `version` (the third answer) sends in all. */
export function expectedAnswers(version: string): number {
  const words = new Set(version.split(/\s+/));
  return 6 + EXTENSIONS.filter((w) => words.has(w)).length;
}

const HEX = (n: number) => new RegExp(`^[0-9a-f]{${n}}$`);

/** Checks the answers in order; returns the parsed answer or the reason it is malformed. */
export function checkHandshake(answers: string[]): { ok: true; answer: HandshakeAnswer } | { ok: false; reason: string } {
  const fail = (reason: string) => ({ ok: false as const, reason });
  if (answers.length < 3) return fail('the handshake answer is incomplete');
  const [client, beta, version, short, fingerprint, time, ...ext] = answers;
  if (client !== 'BETA') return fail('the first answer must be the client name');
  if (beta !== '1.010') return fail('the second answer must be the beta version');
  if (!/^\S+( [a-z]+)*$/.test(version)) return fail('the client version is not a version and feature words');
  const want = expectedAnswers(version);
  if (answers.length !== want) return fail(`expected ${want} answers, got ${answers.length}`);
  if (!HEX(32).test(fingerprint ?? '')) return fail('the device fingerprint must be 32 lower-case hexadecimal digits');
  if (!/^\d{1,8}$/.test(short) || Number(short) !== parseInt(fingerprint.slice(0, 6), 16)) {
    return fail('the fourth answer must be the first six digits of the fingerprint, in decimal');
  }
  if (!/^\d{1,16}$/.test(time)) return fail('the sixth answer must be a time in milliseconds');

  const answer: HandshakeAnswer = { version, fingerprint };
  const words = new Set(version.split(' '));
  let i = 0;
  const forms: Record<(typeof EXTENSIONS)[number], [string, RegExp, keyof HandshakeAnswer]> = {
    resume: ['TALVANE_RESUME_WITH:', HEX(64), 'resumeWith'],
    device: ['TALVANE_DEVICE:', HEX(32), 'device'],
    stay: ['TALVANE_SIGNIN_WITH:', HEX(64), 'signInWith'],
  };
  for (const word of EXTENSIONS) {
    if (!words.has(word)) continue;
    const value = ext[i++];
    if (value === '') continue;
    const [prefix, form, key] = forms[word];
    if (!value.startsWith(prefix) || !form.test(value.slice(prefix.length))) {
      return fail(`the ${word} answer must be empty or ${prefix} and its value`);
    }
    answer[key] = value.slice(prefix.length);
  }
  return { ok: true, answer };
}
