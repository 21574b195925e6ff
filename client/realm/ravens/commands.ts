// What the ravens views ask of the realm: chat commands, and the slice actions that go with them.
import { ravenGone, ravenResult, ravensTab, type RavensTab } from '../../state/index.ts';
import { cleanRavenText, firstWord } from './format.ts';

export interface RavenDeps {
  dispatch: (action: { type: string; [field: string]: unknown }) => unknown;
  sendChat: (text: string) => void;
}

export const TAKES_WING = 'Your raven takes wing…';

export function requestInbox({ sendChat }: RavenDeps): void {
  sendChat('/ravens');
}

/** Sends a raven; false (and nothing sent) when the name or the message is blank. */
export function sendRaven(deps: RavenDeps, to: string, message: string): boolean {
  const name = firstWord(to);
  const text = cleanRavenText(message);
  if (!name || !text) return false;
  deps.sendChat(`/raven ${name} ${text}`);
  deps.dispatch(ravenResult(TAKES_WING));
  return true;
}

/** The card leaves at once; the realm's result line confirms later. */
export function putAwayRaven(deps: RavenDeps, id: number | string, sent: boolean): void {
  deps.dispatch(ravenGone(id, sent));
  deps.sendChat(sent ? `/ravens sent delete-id ${id}` : `/ravens delete-id ${id}`);
}

export function putAwayReadRavens({ sendChat }: RavenDeps): void {
  sendChat('/ravens clear');
}

export function switchRavensTab(deps: RavenDeps, tab: RavensTab, current: RavensTab, inRealm: boolean): void {
  if (tab === current || !inRealm) return;
  deps.dispatch(ravensTab(tab));
  deps.sendChat(tab === 'sent' ? '/ravens sent' : '/ravens');
}
