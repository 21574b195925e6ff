// What the line forms produce and what they may read. The forms are pure: a line and this
// context in, actions and effects out; `router.ts` carries the effects to the collaborators.
import type { ActionTypeName } from '../actions.ts';

/** An action of the store: one of its types and fields of its own. */
export interface LineAction {
  type: ActionTypeName;
  [field: string]: unknown;
}

/** The parts of the store the line forms read. `ClientState` has this shape. */
export interface LinesStateView {
  readonly settings: {
    readonly uiStyle?: string;
    readonly mentionSound?: boolean;
    readonly storyCards?: boolean;
    readonly realm?: string;
  };
}

export interface LineContext {
  /** Milliseconds since the epoch. */
  readonly now: number;
  readonly state: LinesStateView;
  /** The game web site's origin, the only one whose pages may be opened. */
  readonly siteOrigin: string;
  /** This client's version string with its feature words. */
  readonly clientVersion: string;
}

/** Work that is not a store change: handed to a collaborator by the router. */
export type LineEffect =
  | { readonly kind: 'restart'; readonly line: string }
  | { readonly kind: 'signIn'; readonly line: string }
  | { readonly kind: 'openExternal'; readonly url: string }
  | { readonly kind: 'staffFlag'; readonly staff: boolean }
  | { readonly kind: 'alertsTicket'; readonly ticket: string }
  | { readonly kind: 'away'; readonly event: 'supported' | 'signedOut' }
  | { readonly kind: 'chime' }
  | { readonly kind: 'flashTitle'; readonly from: string };

/** A recognised line: what it changes, and whether it is shown in the story as well. */
export interface Recognised {
  readonly actions: readonly LineAction[];
  readonly effects: readonly LineEffect[];
  /** Only the realm clock sentences in the legacy style are also story lines. */
  readonly alsoStory: boolean;
}

/** One line form, or a family of them: a recognised line, or null to let the next row try. */
export type LineRow = (line: string, ctx: LineContext) => Recognised | null;

const NOTHING: readonly never[] = Object.freeze([]);

/** The effects of a line that has none: one frozen list, which only the router reads. */
export const NO_EFFECTS: readonly LineEffect[] = NOTHING;

export function recognised(actions: readonly LineAction[] = NOTHING, effects: readonly LineEffect[] = NOTHING): Recognised {
  return { actions, effects, alsoStory: false };
}

/** A recognised line that changes nothing (an "always" row whose line has no valid form). */
export const SWALLOWED: Recognised = Object.freeze(recognised());

export function uiStyleOf(state: LinesStateView): string {
  const style = state.settings.uiStyle;
  return typeof style === 'string' && style !== '' ? style : 'modern';
}

/** Whether the version string carries a feature word (words after the first, split at white space). */
export function hasFeature(version: string, word: string): boolean {
  const words = version.split(/\s+/);
  for (let i = 1; i < words.length; i++) if (words[i] === word) return true;
  return false;
}

/** Whether the version string itself (its first word) begins with the given text. */
export function hasVersionPrefix(version: string, prefix: string): boolean {
  return version.startsWith(prefix);
}

/**
 * One form of a row: the word that follows the row's prefix ("TALVANE_" for the extension
 * lines) at the start of its lines, and its reader, which is given only lines beginning with
 * the prefix and that word (and so looks at neither again).
 */
export type LineForm = readonly [word: string, read: LineRow];

/**
 * A row made of forms: it hands a line to the form whose word follows the prefix in it, and
 * returns null for every other line. No word of a row begins another of its words, so at most
 * one form is ever asked. The router reads `forms` to offer a line straight to its form.
 */
export interface FormsRow extends LineRow {
  readonly prefix: string;
  readonly forms: readonly LineForm[];
  /** Whether the words are compared with ASCII letters in either case (the reaction row). */
  readonly caseless: boolean;
}

export function rowOf(forms: readonly LineForm[], prefix = 'TALVANE_'): FormsRow {
  const heads = forms.map(([word]) => prefix + word);
  const row: LineRow = (line, ctx) => {
    for (let i = 0; i < heads.length; i++) if (line.startsWith(heads[i])) return forms[i][1](line, ctx);
    return null;
  };
  return Object.assign(row, { prefix, forms, caseless: false });
}
