import { C, S, buttons, examine, line, messageKey, packet, scoreboard, type ClientPacket } from '../protocol.ts';
import { GREETING_REACTION, LISTED_AGAIN, announcements, arrivalChat, botSheet, characterSheet } from './social.ts';
import { awaySignOut, faultCommand, keepFaults, leaveRealm } from './keep-faults.ts';
import { ConnectionGone, type RealmConnection } from './connection.ts';
import { checkHandshake, expectedAnswers, type HandshakeAnswer } from './handshake.ts';
import {
  COMPASS, REGION_LIMIT, connectionDetails, examineSheet, placeName, playerInfo, realmClockLines, scoreboardPage,
} from './sheets.ts';
import * as scenes from './scenes.ts';
import type { SceneHost } from './scenes.ts';
import { hex, type Character, type Presence, type World } from './world.ts';
import { realmsRole, skyCommand } from './sky.ts';
import { beforeEntering, featuresOf, hourlyClock } from './realm-features.ts';
import { ACCOUNT_NAME_RULE, isRealmAccountName, issueSignInKey, signInWithKey, signOut } from './signin.ts';

export const ACCOUNT_QUESTION = 'What is the name of your account?';
export const PASSWORD_QUESTION = 'What is your password?';
export const MAIN_MENU = ['Look', 'Fight', 'Riddle', 'Games', 'Encounter', 'Move To', 'More', 'Quit'];
export const TIMED_PING_MS = 20_000;

/** The realm's own end of a game: thrown to unwind the flow when the player quits or is refused. */
class GameOver extends Error {}

import { harbourFor, MOVE_LIMIT, signAt, signCommand, signLines, voyagePlaceName } from './travel.ts';
import { ravensCommand, seedInbox, unreadFor, type RavenKeeper } from './ravens.ts';
import { storyBurst } from './prompts.ts';
import { interludeCommand, type Interlude } from './twofactor.ts';

const now = () => Math.floor(Date.now() / 1000);

/**
 * The demonstration adventure, one per connection. Written as a straight flow of questions
 * (`ask…` waits for the next response) while chat, pings, examine and scoreboard requests are
 * answered whenever they come.
 */
export class Adventure implements Presence {
  c: Character | null = null;
  inRealm = false;
  name = '';
  description = '';
  client = 'desktop';
  private timers: NodeJS.Timeout[] = [];
  private pendingCancel = false;
  /** The sign-in key this device holds for the account, once it has one. */
  private deviceKey: string | null = null;
  private cancelAwaySignOut: (() => void) | undefined;
  /** A chat command's own questions, answered before the realm's waiting one; its menu, to ask again. */
  private interlude: Interlude | null = null;
  private asked = '';

  constructor(
    private readonly conn: RealmConnection,
    private readonly world: World,
    private readonly log: (msg: string) => void = () => {},
  ) {
    conn.onPacket = (p) => this.onSidePacket(p);
    conn.onClose(() => this.stop());
    keepFaults(world).live.add(this);
  }

  private send(text: string): void {
    this.conn.write(text);
  }

  private say(...lines: string[]): void {
    this.send(lines.map(line).join(''));
  }

  private stop(): void {
    for (const t of this.timers) clearInterval(t);
    this.timers = [];
    this.cancelAwaySignOut?.();
    keepFaults(this.world).live.delete(this);
    if (this.inRealm) leaveRealm(this.world, this, this.name);
    this.inRealm = false;
  }

  async run(): Promise<void> {
    try {
      this.send(packet(S.HANDSHAKE));
      const hs = await this.readHandshake();
      this.timers.push(setInterval(() => this.send(packet(S.TIMED_PING)), keepFaults(this.world).timedPingMs));
      this.c = this.resume(hs) ?? (await this.signInAndChoose(hs));
      await this.enterRealm();
      await this.mainLoop();
    } catch (err) {
      if (err instanceof GameOver || err instanceof ConnectionGone) return;
      console.error('realm: adventure failed:', err);
      this.send(packet(S.ERROR, 'The realm stumbled; please sign in again.'));
      this.send(packet(S.CLOSE_CONNECTION));
      this.conn.end();
    } finally {
      this.stop();
    }
  }

  // ---- questions ----------------------------------------------------------------------------

  private async response(): Promise<string> {
    let p = await this.conn.next((x) => x.code === C.RESPONSE || x.code === C.CANCEL);
    while (this.interlude?.(p)) p = await this.conn.next((x) => x.code === C.RESPONSE || x.code === C.CANCEL);
    if (p.code === C.CANCEL) {
      this.pendingCancel = true;
      return '';
    }
    return p.field ?? '';
  }

  private async askButtons(labels: string[], compass = false): Promise<number> {
    for (;;) {
      this.asked = buttons(labels, compass);
      if (!keepFaults(this.world).withheld.has(this)) this.send(this.asked);
      const a = (await this.response()).trim();
      const n = /^\d{1,2}$/.test(a) ? Number(a) : NaN;
      if ((n >= 0 && n < 8 && labels[n]) || (compass && n >= 8 && n <= 16)) return n;
      if (this.pendingCancel) {
        this.pendingCancel = false;
        continue;
      }
      this.say(`"${a.slice(0, 40)}" is not one of your choices.`);
    }
  }

  private async askString(prompt: string): Promise<string> {
    this.send(packet(S.STRING_DIALOG, prompt));
    return this.response();
  }

  // ---- handshake and sign-in ----------------------------------------------------------------

  private async readHandshake(): Promise<HandshakeAnswer> {
    const answers: string[] = [];
    let want = 9;
    while (answers.length < want) {
      const p = await this.conn.next((x) => x.code === C.RESPONSE, 60_000).catch((err) => {
        if (err instanceof ConnectionGone) throw err;
        throw this.refuse('The handshake did not arrive in time.');
      });
      answers.push(p.field ?? '');
      if (answers.length === 3) want = expectedAnswers(answers[2]);
    }
    const checked = checkHandshake(answers);
    if (!checked.ok) throw this.refuse(`Malformed handshake: ${checked.reason}.`);
    this.log(`handshake from ${checked.answer.version.split(' ')[0]}`);
    return checked.answer;
  }

  private refuse(message: string): GameOver {
    this.send(packet(S.ERROR, message));
    this.send(packet(S.CLOSE_CONNECTION));
    this.conn.end();
    return new GameOver(message);
  }

  private resume(hs: HandshakeAnswer): Character | null {
    if (!hs.resumeWith) return null;
    const kept = this.world.resumePasses.get(hs.resumeWith);
    this.world.resumePasses.delete(hs.resumeWith);
    if (!kept || keepFaults(this.world).refuseResume || this.world.present.has(kept.name.toLowerCase())) {
      this.say('TALVANE_RESUME_FAILED');
      return null;
    }
    this.say('Your place was kept through the restart.');
    return kept;
  }

  private async signInAndChoose(hs: HandshakeAnswer): Promise<Character> {
    let account: string | null = null;
    if (hs.signInWith) {
      const signedIn = signInWithKey(this.world, hs.signInWith);
      account = signedIn?.account ?? null;
      if (signedIn) {
        this.deviceKey = signedIn.key;
        this.say(`Signed in as ${signedIn.account} on this device.`, signedIn.line);
      } else this.say('TALVANE_SIGNIN_FAILED');
    }
    if (!account) account = await this.signIn();
    return this.chooseCharacter(account);
  }

  private async signIn(): Promise<string> {
    this.send(packet(S.CLEAR));
    this.say('Welcome to the demonstration realm.', 'Speak, friend, and enter.');
    for (;;) {
      const how = await this.askButtons(['Log in', 'Passkey login', '', '', '', '', '', 'Leave']);
      if (how === 7) this.quit('Farewell, traveller.');
      const account = (await this.askString(ACCOUNT_QUESTION)).trim();
      if (!isRealmAccountName(account)) {
        this.say(ACCOUNT_NAME_RULE);
        continue;
      }
      if (how === 1) {
        if (await this.passkey('login')) return account;
        continue;
      }
      this.send(packet(S.PASSWORD_DIALOG, PASSWORD_QUESTION));
      const password = await this.response();
      if (password === '' || password === 'wrong') {
        this.say('That password is not right.');
        continue;
      }
      this.say(`Welcome, ${account}.`, 'Stay signed in on this device?');
      if ((await this.askButtons(['Yes', 'No'])) === 0) {
        const issued = issueSignInKey(this.world, account);
        this.deviceKey = issued.key;
        this.say(issued.line);
      }
      return account;
    }
  }

  /** Runs a passkey ceremony through the web site; true once the ticket was used. */
  private async passkey(purpose: 'login' | 'verify' | 'register'): Promise<boolean> {
    const ticket = this.world.issuePasskeyTicket(purpose);
    this.say(`TALVANE_PASSKEY:${purpose}:${ticket}`);
    const waiting = ['', '', '', '', '', '', '', 'Cancel'];
    this.send(buttons(waiting));
    let used = false;
    this.world.onTicketUsed(ticket, () => {
      used = true;
      this.send(buttons(['Done', '', '', '', '', '', '', 'Cancel']));
    });
    for (;;) {
      const a = (await this.response()).trim();
      if (a === '7') {
        this.say('The passkey step was cancelled.');
        return false;
      }
      if (a === '0' && used) {
        this.say('Your passkey is accepted.');
        return true;
      }
    }
  }

  private async chooseCharacter(account: string): Promise<Character> {
    const names = ['Thalion', 'Mirel'];
    for (;;) {
      this.say(`Account ${account}.`, 'Which character will you play?');
      const n = await this.askButtons([...names, '', '', '', '', 'Switch account', 'Other']);
      if (n === 6) {
        this.say(`TALVANE_SIGNIN_SWITCH:${account}`);
        this.quit('You leave this account.');
      }
      let name = names[n];
      if (n === 7) {
        name = (await this.askString('What is the name of the character?')).trim();
        if (!/^[A-Z][a-z]{2,15}$/.test(name)) {
          this.say('A character name is one capital letter and 2 to 15 small letters.');
          continue;
        }
      }
      if (this.world.present.has(name.toLowerCase())) {
        this.say(`${name} is already in the realm.`);
        continue;
      }
      return {
        name, account, x: 0, y: 0, energy: 96, maxEnergy: 120, strength: 34, quickness: 18, mana: 12,
        level: 11, exp: 11_250, gold: 340, gems: 3, title: 'Wight-bane', channel: 1,
      };
    }
  }

  // ---- the realm ----------------------------------------------------------------------------

  private sheet(): string {
    const c = this.c!;
    return [
      packet(S.NAME, c.name),
      packet(S.LOCATION, c.x, c.y, this.placeOf(c.x, c.y)),
      packet(S.ENERGY, c.energy, c.maxEnergy, 2),
      packet(S.STRENGTH, c.strength, 40),
      packet(S.SPEED, c.quickness, 20),
      packet(S.MANA, c.mana, 30),
      packet(S.LEVEL, c.level),
      packet(S.EXP, c.exp),
      packet(S.GOLD, c.gold),
      packet(S.GEMS, c.gems),
      packet(S.SHIELD, 2),
      packet(S.SWORD, 1),
      packet(S.QUICKSILVER, 0),
      packet(S.CLOAK, 'No'),
      packet(S.BLESSING, 'Yes'),
      packet(S.CROWN, 0),
      packet(S.PALANTIR, 'No'),
      packet(S.RING, 'No'),
      packet(S.VIRGIN, 'No'),
      packet(S.AMULETS, 1),
      packet(S.CHARMS, 0),
      packet(S.TOKENS, 2),
      packet(S.STAFF, 'No'),
      packet(S.POISON, 0),
      packet(S.SIN, 0),
      packet(S.QUEST, 'Find the lost ring of Staddle'),
    ].join('');
  }

  private async enterRealm(): Promise<void> {
    const c = this.c!;
    this.name = c.name;
    this.description = `FTN ${c.name} the ${c.title}-${c.channel}`;
    const pass = hex(32);
    this.world.resumePasses.set(pass, c);
    seedInbox(this.world, c.name);
    this.send(packet(S.CLEAR));
    this.send(this.sheet());
    this.send(packet(S.ACTIVATE_CHAT));
    this.say(
      `TALVANE_RESUME:${pass}`,
      'TALVANE_AWAY:1',
      `TALVANE_REALMS:${realmsRole(c.account)}`,
      `TALVANE_REALM:${c.region ?? 0}:`,
      'TALVANE_ISLE:2,5,1,0,1',
      `TALVANE_PUSHTOKEN:${this.pushTicket()}`,
      `TALVANE_RAVENS:${this.unreadRavens()}`,
      `TALVANE_RAVEN_CAPS:${this.world.ravenCaps}`,
      `TALVANE_ORDERS:Gimrek=Iron Hills,${c.name}=Rangers,Elwing=Grey Company`,
      'TALVANE_BANNERS:Iron Hills=#8a5a2b,Rangers=#2f6b3a',
      featuresOf(this.world).goalLine(),
      ...realmClockLines(Date.now()),
      'TALVANE_WEATHER:rain:0.7',
      ...signLines(this.world),
      `${c.name} steps into ${this.placeOf(c.x, c.y)}.`,
      'Smoke curls from the chimney; a fire crackles in the hearth.',
    );
    this.world.enter(this);
    this.inRealm = true;
    this.send(packet(S.ADD_PLAYER, ...LISTED_AGAIN));
    featuresOf(this.world).welcome(c.name, c.title);
    this.timers.push(hourlyClock((lines) => this.say(...lines)));
    this.send(packet(S.CHAT, `[King] Hail, ${c.name}! The Bree Fair opens at dusk.`));
    for (const text of arrivalChat(c.channel)) this.send(packet(S.CHAT, text));
    this.send(packet(S.PING));
    this.timers.push(setTimeout(() => this.world.wander(30_000), 3000));
    this.log(`${c.name} of ${c.account} entered the realm`);
  }

  private pushTicket(): string {
    const t = hex(32);
    this.world.pushTickets.add(t);
    return t;
  }

  private unreadRavens(): number {
    return unreadFor(this.world, this.name);
  }

  private ravenKeeper(): RavenKeeper {
    return { name: this.name, say: (...lines) => this.say(...lines), later: (fn, ms) => void this.timers.push(setTimeout(fn, ms)) };
  }

  private async mainLoop(): Promise<void> {
    for (;;) {
      const n = await this.askButtons(MAIN_MENU, true);
      if (n >= 8) this.walk(n);
      else if (n === 0) this.look();
      else if (n === 1) await this.fight();
      else if (n === 2) await this.riddle();
      else if (n === 3) await this.games();
      else if (n === 4) await this.encounters();
      else if (n === 5) await this.moveTo();
      else if (n === 6) await this.more();
      else this.quit('You leave the realm. Farewell!');
    }
  }

  private walk(n: number): void {
    const c = this.c!;
    const { dx, dy, word } = COMPASS[n];
    if (dx === 0 && dy === 0) {
      this.say('You rest a while.');
      return;
    }
    const x = c.x + dx;
    const y = c.y + dy;
    // The mist rings Bree; a character who went farther with Move To walks on out there.
    const home = !c.region && Math.abs(c.x) <= REGION_LIMIT && Math.abs(c.y) <= REGION_LIMIT;
    const limit = home ? REGION_LIMIT : MOVE_LIMIT;
    if (Math.abs(x) > limit || Math.abs(y) > limit) {
      this.say('A thick mist turns you back: the demonstration realm ends here.');
      return;
    }
    c.x = x;
    c.y = y;
    this.send(packet(S.LOCATION, x, y, this.placeOf(x, y)));
    this.say(`You walk ${word} to ${this.placeOf(x, y)}.`);
  }

  private placeOf(x: number, y: number): string {
    return voyagePlaceName(this.c?.region ?? 0, x, y) ?? placeName(x, y);
  }

  /** Move To: the realm asks for coordinates and walks the character there in one go. */
  private async moveTo(): Promise<void> {
    const c = this.c!;
    this.send(packet(S.COORDINATES_DIALOG, 'Where do you want to go?'));
    const x = Number((await this.response()).trim());
    const y = Number((await this.response()).trim());
    if (!Number.isInteger(x) || !Number.isInteger(y)) {
      this.say('Those are not coordinates.');
      return;
    }
    if (Math.abs(x) > MOVE_LIMIT || Math.abs(y) > MOVE_LIMIT) {
      this.say(`That is too far for one walk: stay within ${MOVE_LIMIT.toLocaleString('en')} of the centre.`);
      return;
    }
    c.x = x;
    c.y = y;
    this.send(packet(S.LOCATION, x, y, this.placeOf(x, y)));
    this.say(`You walk to ${this.placeOf(x, y)} at (${x}, ${y}).`);
    const sign = signAt(this.world, x, y);
    if (sign) this.say(`A signpost by ${sign.author} reads: "${sign.text}"`);
  }

  /** "/sail {region}" and "/sail home". */
  private sail(words: string): void {
    const c = this.c!;
    const to = harbourFor(words);
    if (!to) {
      this.say('Sail where? Try /sail tolfalas, /sail isles, /sail rhun, /sail eressea, /sail valinor, /sail cairandros, /sail numenor or /sail home.');
      return;
    }
    const voyage = to === 'home' ? { region: 0, x: 0, y: 0, place: placeName(0, 0) } : to;
    c.region = voyage.region;
    c.x = voyage.x;
    c.y = voyage.y;
    this.say(`TALVANE_REALM:${voyage.region}:`);
    this.send(packet(S.LOCATION, voyage.x, voyage.y, voyage.place));
    this.say(voyage.region === 0 ? 'You sail home to Bree.' : `You sail and put in at ${voyage.place}.`);
  }

  private look(): void {
    const c = this.c!;
    const here = [...this.world.present.values()].filter((p) => p !== this).map((p) => p.name);
    this.say(
      `You are in ${placeName(c.x, c.y)} at (${c.x}, ${c.y}).`,
      here.length ? `You see ${here.join(', ')}.` : 'Nobody else is about.',
      'TALVANE_FX:flash:#eef4ff',
    );
  }

  /** The scenes' view of this adventure: its questions, its lines and its character. */
  private sceneHost(): SceneHost {
    return {
      character: () => this.c!,
      say: (...lines) => this.say(...lines),
      askString: (prompt) => this.askString(prompt),
      askButtons: (labels) => this.askButtons(labels),
      tookCancel: () => {
        const cancelled = this.pendingCancel;
        this.pendingCancel = false;
        return cancelled;
      },
      gold: (amount) => {
        this.c!.gold = Math.max(0, this.c!.gold + amount);
        this.send(packet(S.GOLD, this.c!.gold));
      },
      chat: (text) => this.world.broadcastChat(text),
      askPlayer: (question) => (this.send(packet(S.PLAYER_DIALOG, question)), this.response()),
      present: () => [...this.world.present.values()].map((p) => p.name),
      slain: () => this.say(...featuresOf(this.world).kill(this.c!.name)),
      stats: () => {
        const c = this.c!;
        this.send(packet(S.ENERGY, c.energy, c.maxEnergy, 2) + packet(S.EXP, c.exp) + packet(S.LEVEL, c.level) + packet(S.GOLD, c.gold) + packet(S.GEMS, c.gems));
      },
    };
  }

  private fight = () => scenes.fights(this.sceneHost());
  private riddle = () => scenes.riddle(this.sceneHost());
  private games = () => scenes.games(this.sceneHost(), this.hands);
  private encounters = () => scenes.encounters(this.sceneHost());
  private hands = { count: 0 };

  private async more(): Promise<void> {
    const c = this.c!;
    const n = await this.askButtons(['Scoreboard', 'Player info', 'Connection', 'Examine', 'Trouble', 'Passkey', 'Restart note', 'Back']);
    if (n === 0) this.send(scoreboard(0, scoreboardPage(0)));
    if (n === 1) this.send(packet(S.PLAYER_INFO, ...playerInfo(c)));
    if (n === 2) this.send(packet(S.CONNECTION_DETAIL, ...connectionDetails(c)));
    if (n === 3) this.send(examine(examineSheet(c)));
    if (n === 4) this.send(packet(S.ERROR, 'The floor gives way under you! (This is the realm showing an error.)'));
    if (n === 5) await this.passkey('register');
    if (n === 6) this.say('Realm time unavailable.', ...realmClockLines(Date.now()));
  }

  private quit(farewell: string): never {
    this.say(farewell);
    if (this.inRealm) this.send(packet(S.DEACTIVATE_CHAT));
    this.stop();
    this.send(packet(S.CLOSE_CONNECTION));
    this.conn.end();
    throw new GameOver(farewell);
  }

  // ---- packets that come at any time --------------------------------------------------------

  private onSidePacket(p: ClientPacket): void {
    switch (p.code) {
      case C.CHAT:
        this.chat((p.field ?? '').trim());
        break;
      case C.EXAMINE: {
        const who = this.world.present.get((p.field ?? '').trim().toLowerCase());
        const botLines = botSheet(p.field ?? '');
        if (who instanceof Adventure && who.c) this.send(examine(characterSheet(who.c)));
        else if (who && botLines) this.send(examine(botLines));
        else this.send(packet(S.ERROR, `There is nobody called "${(p.field ?? '').slice(0, 40)}" here.`));
        break;
      }
      case C.SCOREBOARD: {
        const at = Number(p.field);
        if (!Number.isInteger(at) || at < 0) this.send(packet(S.ERROR, 'A scoreboard position is a whole number.'));
        else this.send(scoreboard(at, scoreboardPage(at)));
        break;
      }
      case C.PING:
      case C.PONG:
      case C.ERROR:
        break;
      default:
        this.send(packet(S.ERROR, `Unknown client packet ${p.code}.`));
    }
  }

  private chat(text: string): void {
    const early = !this.inRealm || !this.c ? beforeEntering(text) : null;
    if (early) return this.say(...early);
    if (!this.inRealm || !this.c) {
      this.send(packet(S.ERROR, 'You can chat once you are in the realm.'));
      return;
    }
    if (text === '') return;
    if (text.startsWith('/')) {
      this.command(text);
      return;
    }
    const c = this.c;
    this.world.broadcastChat(`(${c.channel}) - ${c.name}: ${text}`);
    for (const m of text.matchAll(/@([\p{L}]+)/gu)) {
      const who = this.world.present.get(m[1].toLowerCase());
      if (who && who !== this) who.deliver('line', `TALVANE_MENTION:${c.name}:${now()}:${text}`);
    }
    if (/\b(hello|hi|hail)\b/i.test(text) || /@gimrek/i.test(text)) {
      const key = messageKey(`(${c.channel}) - ${c.name}`, text);
      setTimeout(() => {
        this.world.broadcastChat(`(${c.channel}) - Gimrek: Well met, @${c.name}!`);
        this.say(`TALVANE_MENTION:Gimrek:${now()}:Well met, @${c.name}!`);
        for (const p of this.world.present.values()) p.deliver('line', `TALVANE_REACT:${key}:${GREETING_REACTION}:Gimrek`);
      }, 200);
    }
  }

  private command(text: string): void {
    const c = this.c!;
    const faulted = faultCommand(this.world, text);
    if (faulted) return this.say(...faulted);
    const [cmd, ...rest] = text.split(/\s+/);
    const arg = rest.join(' ');
    const sky = skyCommand(cmd, text.slice(cmd.length));
    if (sky) return this.say(...sky);
    if (!this.interlude) {
      const finish = () => void ((this.interlude = null), this.send(this.asked));
      this.interlude = interludeCommand(cmd.toLowerCase(), { world: this.world, account: c.account, say: (...l) => this.say(...l), send: (t) => this.send(t), finish });
      if (this.interlude) return;
    }
    switch (cmd.toLowerCase()) {
      case '/signout': {
        const said = signOut(this.world, c.account, this.deviceKey, arg);
        if (said) this.deviceKey = null;
        this.say(said ?? 'Say /signout, or /signout everywhere.');
        return;
      }
      case '/ravens':
      case '/raven':
        ravensCommand(this.world, this.ravenKeeper(), cmd.toLowerCase(), rest);
        break;
      case '/sign':
      case '/unsign':
        signCommand(this.world, c, this, cmd.toLowerCase(), arg);
        break;
      case '/sail':
        this.sail(arg);
        break;
      case '/deedcards':
        this.say(...featuresOf(this.world).deedCards(c.title));
        break;
      case '/title': {
        const worn = featuresOf(this.world).wearTitle(c.name, arg);
        if (worn.title !== null) c.title = worn.title;
        this.say(worn.said);
        break;
      }
      case '/goal':
        this.say(...featuresOf(this.world).goalAnswer());
        break;
      case '/time':
        this.say(...realmClockLines(Date.now()));
        break;
      case '/react': {
        const [key, code] = rest;
        if (key && code) for (const p of this.world.present.values()) p.deliver('line', `TALVANE_REACT:${key}:${code}:${c.name}`);
        break;
      }
      case '/announce':
        for (const text of announcements(c.name)) this.world.broadcastChat(text);
        break;
      case '/share':
        this.world.broadcastChat(`[Deed] ${c.name} shares a moment from the fight.`);
        break;
      case '/star':
        this.say('A fallen star lies somewhere in the Chetwood.');
        break;
      case '/afk':
        this.say('You are away; your character waits by the fire.');
        if (arg === 'background') this.cancelAwaySignOut ??= awaySignOut(this.world, () => this.signOutAway()) ?? undefined;
        break;
      case '/back':
        this.cancelAwaySignOut?.();
        this.cancelAwaySignOut = undefined;
        this.say('Welcome back.');
        break;
      case '/storyburst':
        return this.say(...storyBurst(arg));
      case '/duel':
      case '/report':
      case '/ignore':
        this.say(`The realm notes your ${cmd.slice(1)} request about ${rest[0] ?? 'nobody'}.`);
        break;
      default:
        this.say(`Unknown command ${cmd.slice(0, 30)}.`);
    }
  }

  // ---- Presence ------------------------------------------------------------------------------

  deliver(kind: 'chat' | 'line', text: string): void {
    this.send(kind === 'chat' ? packet(S.CHAT, text) : line(text));
  }

  arrive(p: Presence): void {
    this.send(packet(S.ADD_PLAYER, p.name, p.description));
    this.say(`TALVANE_CLIENT:${p.name}:${p.client}`, `${p.name} arrives.`);
  }

  leave(name: string): void {
    this.send(packet(S.REMOVE_PLAYER, name));
    this.say(`${name} leaves.`);
  }

  /** Away in the background too long: the realm signs the character out and ends the game. */
  private signOutAway(): void {
    this.cancelAwaySignOut = undefined;
    this.say('TALVANE_AWAY_SIGNED_OUT', 'You were away too long; the realm signs you out.');
    this.send(packet(S.DEACTIVATE_CHAT));
    this.stop();
    this.send(packet(S.CLOSE_CONNECTION));
    this.conn.end();
  }

  /** The realm restarts: keep the character for its pass and say goodbye for now. */
  restart(seconds: number): void {
    if (!this.c) {
      this.send(packet(S.SHUTDOWN));
      this.conn.end();
      return;
    }
    const pass = hex(32);
    this.world.resumePasses.set(pass, this.c);
    this.say(`TALVANE_RESUME:${pass}`, `TALVANE_RESTARTING:${seconds}`, 'The realm blinks for a new version.');
    this.inRealm && this.world.leave(this.name);
    this.inRealm = false;
    this.send(packet(S.SHUTDOWN));
    this.conn.end();
  }
}
