import type { HostChannel } from './host-channel.ts';
import type { UpdateMembers, UpdateProgress } from './host-bridge.ts';

/** The host's event for each step of download-and-install, in order. */
export const UPDATE_PROGRESS_EVENT = 'talvane-update-progress';
/** The plain version notice on the game's web site, read when the signed check fails. */
export const UPDATE_NOTICE_PATH = '/client/desktop-native.json';

/** What a successful check answers: the pending update as the host found it in the feed. */
export interface UpdateRecord {
  currentVersion: string;
  version: string;
  date: string;
  body: string;
  rawJson: unknown;
}

type ProgressEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data: null };

/** Dotted-number comparison: missing or non-numeric parts count as 0. */
export function isNewerVersion(a: string, b: string): boolean {
  const parts = (text: string) =>
    text.split('.').map((part) => {
      const n = Number(part);
      return Number.isFinite(n) ? n : 0;
    });
  const left = parts(a);
  const right = parts(b);
  for (let i = 0; i < Math.max(left.length, right.length); i += 1) {
    const x = left[i] ?? 0;
    const y = right[i] ?? 0;
    if (x !== y) return x > y;
  }
  return false;
}

export interface UpdateMembersOptions {
  /** The notice's full address (the game web site's origin and the notice path). */
  noticeUrl: string;
  fetch?: typeof fetch;
}

function ignore(): void {}

/** The bridge's update members, talking to the host's updater. */
export function createUpdateMembers(channel: HostChannel, options: UpdateMembersOptions): UpdateMembers {
  const fetchNotice = options.fetch ?? ((input: RequestInfo | URL, init?: RequestInit) => fetch(input, init));
  let waiting: UpdateRecord | null = null;
  let checked = false;

  // The signed check failed (no network, a system install that cannot replace itself): the plain
  // notice can still tell the player a newer version exists, with the download page as the way.
  const fallBack = async (callback: () => void) => {
    const [running, notice] = await Promise.all([
      channel.invoke<string>('app:version'),
      fetchNotice(options.noticeUrl, { cache: 'no-store' }).then((response) => (response.ok ? response.json() : null)),
    ]);
    const version = (notice as { version?: unknown } | null)?.version;
    if (notice && typeof notice === 'object' && typeof version === 'string' && typeof running === 'string') {
      if (isNewerVersion(version, running)) callback();
    }
  };

  return {
    // The desktop never forces an update; the callback is kept by nobody.
    onUpdateRequired: ignore,
    onUpdateAvailable(callback) {
      // One check per page load, however often the notifier registers.
      if (checked) return;
      checked = true;
      channel.invoke<UpdateRecord | null>('update:check').then(
        (record) => {
          if (!record) return;
          waiting = record;
          callback();
        },
        () => fallBack(callback).catch(ignore),
      );
    },
    canInstallUpdate: () => waiting !== null,
    async installUpdate(progress: UpdateProgress) {
      if (!waiting) throw new Error('No update is waiting.');
      let total = 0;
      let downloaded = 0;
      const report = (percent: number | null) => {
        try {
          progress(percent);
        } catch (error) {
          console.error('Update progress handler failed:', error);
        }
      };
      const onEvent = (payload: unknown) => {
        const step = payload as ProgressEvent | null;
        if (step?.event === 'Started') {
          total = typeof step.data?.contentLength === 'number' ? step.data.contentLength : 0;
          report(total !== 0 ? 0 : null);
        } else if (step?.event === 'Progress') {
          downloaded += typeof step.data?.chunkLength === 'number' ? step.data.chunkLength : 0;
          report(total !== 0 ? Math.min(100, Math.round((downloaded * 100) / total)) : null);
        }
      };
      // Listening first: the host's first event may follow the command at once.
      const unlisten = await channel.listen(UPDATE_PROGRESS_EVENT, onEvent);
      try {
        await channel.invoke('update:install');
      } finally {
        unlisten();
      }
      await channel.invoke('update:restart');
    },
  };
}
