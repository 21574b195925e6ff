import { C, S, clientPacket } from '../protocol.ts';
import type { ResumingClient } from './resuming-client.ts';

const VERSION = 'desktop-1.6.19 passkeys goal riddles smoke away encounters cards open ravenread mentions signs deeds react realms isle clients valinor andros tolfalas rhun orders share resume device stay status westisles numenor weather banners switch';
const FP = 'a1b2c3d4e5f60718293a4b5c6d7e8f90';

export function handshake(opts: { resumeWith?: string; signInWith?: string } = {}): string[] {
  return [
    'BETA', '1.010', VERSION, String(parseInt(FP.slice(0, 6), 16)), FP, String(Date.now()),
    opts.resumeWith ? `TALVANE_RESUME_WITH:${opts.resumeWith}` : '',
    `TALVANE_DEVICE:${'0'.repeat(32)}`,
    opts.signInWith ? `TALVANE_SIGNIN_WITH:${opts.signInWith}` : '',
  ];
}

/** A scripted player: waits for packets after a cursor and answers as the client would. */
export class Player {
  cursor = 0;
  constructor(readonly c: ResumingClient) {}

  async expect(type: number, pred: (args: string[]) => boolean = () => true, what = `packet ${type}`) {
    const found = await this.c.until(() => {
      for (let i = this.cursor; i < this.c.packets.length; i++) {
        const p = this.c.packets[i];
        if (p.type === type && pred(p.args)) {
          this.cursor = i + 1;
          return p;
        }
      }
      return undefined;
    }, 10_000, what);
    return found;
  }

  line(pred: (l: string) => boolean | RegExpMatchArray | null, what = 'a story line') {
    return this.expect(S.WRITE_LINE, (a) => Boolean(pred(a[0])), what);
  }

  answer(value: string | number): void {
    this.c.send(clientPacket(C.RESPONSE, value));
  }

  chat(text: string): void {
    this.c.send(clientPacket(C.CHAT, text));
  }

  async signIn(account = 'demo'): Promise<void> {
    await this.expect(S.HANDSHAKE);
    for (const a of handshake()) this.answer(a);
    await this.expect(S.BUTTONS, (a) => a[0] === 'Log in');
    this.answer(0);
    await this.expect(S.STRING_DIALOG, (a) => a[0] === 'What is the name of your account?');
    this.answer(account);
    await this.expect(S.PASSWORD_DIALOG);
    this.answer('mellon');
    await this.expect(S.BUTTONS, (a) => a[0] === 'Yes');
    this.answer(1);
  }

  async enter(account = 'demo', pick = 0): Promise<string[]> {
    await this.signIn(account);
    await this.line((l) => /which character will you play/i.test(l));
    const list = await this.expect(S.BUTTONS);
    this.answer(pick);
    await this.expect(S.ACTIVATE_CHAT);
    await this.expect(S.FULL_BUTTONS);
    return list.args;
  }
}
