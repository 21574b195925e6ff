// Typed questions the demo realm asks beyond signing in and Move To: a duel asks for a player by
// name. And a burst of story on demand, for checking how screens keep up and announce.

export const DUEL_QUESTION = 'Whom do you challenge to a duel?';
export const BURST_DEFAULT = 40;
export const BURST_MOST = 2000;

export interface DuelHost {
  character(): { name: string };
  say(...lines: string[]): void;
  askPlayer(question: string): Promise<string>;
  /** Whether the last question was cancelled rather than answered (read once). */
  tookCancel(): boolean;
  /** The names of everyone in the realm. */
  present(): string[];
}

/** The realm asks whom to fight, and the duel is told in a few lines. */
export async function duel(host: DuelHost): Promise<void> {
  const typed = (await host.askPlayer(DUEL_QUESTION)).trim();
  if (host.tookCancel()) return host.say('You lower your sword.');
  const me = host.character().name;
  const foe = host.present().find((name) => name.toLowerCase() === typed.toLowerCase());
  if (!foe) return host.say(`There is nobody called "${typed.slice(0, 40)}" here to duel.`);
  if (foe.toLowerCase() === me.toLowerCase()) return host.say('You cannot duel yourself.');
  host.say(`You challenge ${foe} to a duel.`, `${foe} raises a blade in answer.`, 'Steel rings on steel; neither falls.', `${foe} bows: "Well fought, ${me}."`);
}

/**
 * "/storyburst [n]": n numbered story lines at once (40 when not given, at most 2000), the last
 * saying the burst is over, so a test can wait for it.
 */
export function storyBurst(arg: string): string[] {
  const asked = /^\d{1,6}$/.test(arg.trim()) ? Number(arg.trim()) : BURST_DEFAULT;
  const count = Math.min(BURST_MOST, Math.max(1, asked));
  const lines: string[] = [];
  for (let i = 1; i < count; i++) lines.push(`Burst line ${i} of ${count}: the wind carries voices over the Barrow-downs.`);
  lines.push(`Burst line ${count} of ${count}: the burst is over.`);
  return lines;
}
