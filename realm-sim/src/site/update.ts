import { gzipSync } from 'node:zlib';
import { publicKeySetting, signatureFile, testSigningKey, type SigningKey } from './minisign.ts';

export const FEED_PATH = '/client/desktop/latest.json';
export const NOTICE_PATH = '/client/desktop-native.json';
export const PUBLIC_KEY_PATH = '/client/desktop/update-key.txt';

/** One ustar entry: enough of a package for an installer to unpack. */
function tarFile(name: string, content: Buffer, mode = 0o644): Buffer {
  const header = Buffer.alloc(512, 0);
  const put = (text: string, offset: number, len: number) => header.write(text, offset, len, 'ascii');
  const octal = (n: number, len: number) => n.toString(8).padStart(len - 1, '0') + '\0';
  put(name, 0, 100);
  put(octal(mode, 8), 100, 8);
  put(octal(0, 8), 108, 8);
  put(octal(0, 8), 116, 8);
  put(octal(content.length, 12), 124, 12);
  put(octal(Math.floor(Date.UTC(2025, 0, 1) / 1000), 12), 136, 12);
  put('        ', 148, 8);
  put('0', 156, 1);
  put('ustar\0' + '00', 257, 8);
  let sum = 0;
  for (const b of header) sum += b;
  put(sum.toString(8).padStart(6, '0') + '\0 ', 148, 8);
  const pad = Buffer.alloc((512 - (content.length % 512)) % 512, 0);
  return Buffer.concat([header, content, pad]);
}

export interface PublishedUpdate {
  version: string;
  notes: string;
  packageName: string;
  packageBytes: Buffer;
  signature: string;
}

/**
 * How the demo realm misbehaves for the updater's tests: each knob publishes `nextVersion` in
 * one of the ways a player's app must refuse (or, for `newer` and `unknownSize`, install).
 */
export type UpdateKnob =
  | 'newer'
  | 'same'
  | 'badSignature'
  | 'wrongKey'
  | 'rollback'
  | 'mismatchedComment'
  | 'unknownSize'
  | 'stall'
  | 'oversized'
  | 'feedFailure';

export const UPDATE_KNOBS: readonly UpdateKnob[] = [
  'newer',
  'same',
  'badSignature',
  'wrongKey',
  'rollback',
  'mismatchedComment',
  'unknownSize',
  'stall',
  'oversized',
  'feedFailure',
];

/** How the package itself is sent. */
export type PackageDelivery = 'whole' | 'unknownSize' | 'stall' | 'oversized';

/** The package of a build: its executable as `talvane-<version>/talvane` in a .tar.gz. */
export function buildPackage(version: string, executable: Buffer): Buffer {
  return gzipSync(
    Buffer.concat([
      tarFile(`talvane-${version}/talvane`, executable, 0o755),
      Buffer.alloc(1024, 0),
    ]),
  );
}

export class UpdateSite {
  readonly key: SigningKey = testSigningKey();
  published: PublishedUpdate;
  /** The version the plain notice names; follows the feed unless set apart. */
  noticeVersion: string;
  /** When set, the feed answers this status instead: tests of the fallback to the notice. */
  feedFailure: number | null = null;
  delivery: PackageDelivery = 'whole';
  /** How often the feed was asked for: tests wait for the app's check before judging it. */
  feedRequests = 0;

  constructor(private readonly runningVersion: string) {
    this.published = this.make(runningVersion, 'Nothing new: the simulator publishes the running version.');
    this.noticeVersion = runningVersion;
  }

  private make(version: string, notes: string, packageBytes?: Buffer, signedVersion = version): PublishedUpdate {
    const packageName = `talvane_${version}_linux.tar.gz`;
    const bytes =
      packageBytes ??
      gzipSync(
        Buffer.concat([
          tarFile(`talvane-${version}/README`, Buffer.from(`Talvane ${version}: a sample package of the realm simulator.\n`)),
          Buffer.alloc(1024, 0),
        ]),
      );
    return {
      version,
      notes,
      packageName,
      packageBytes: bytes,
      signature: signatureFile(this.key, bytes, packageName, signedVersion),
    };
  }

  publish(version: string, opts: { notes?: string; packageBytes?: Buffer; badSignature?: boolean } = {}): void {
    this.published = this.make(version, opts.notes ?? `Version ${version} of the realm simulator.`, opts.packageBytes);
    if (opts.badSignature) {
      // sign other bytes: a well-formed signature that does not verify
      this.published.signature = signatureFile(this.key, Buffer.from('something else'), this.published.packageName, version);
    }
    this.noticeVersion = version;
    this.feedFailure = null;
    this.delivery = 'whole';
  }

  /** Publishes `executable` (a build reporting `nextVersion`) the way the knob says. */
  setKnob(knob: UpdateKnob, nextVersion: string, executable: Buffer): void {
    const pkg = buildPackage(nextVersion, executable);
    const name = `talvane_${nextVersion}_linux.tar.gz`;
    switch (knob) {
      case 'same':
        this.publish(this.runningVersion);
        return;
      case 'badSignature':
        this.publish(nextVersion, { packageBytes: pkg, badSignature: true });
        return;
      case 'wrongKey':
        this.publish(nextVersion, { packageBytes: pkg });
        this.published.signature = signatureFile(testSigningKey('a key the app does not trust'), pkg, name, nextVersion);
        return;
      case 'rollback':
        // A genuinely signed older package offered under the newer version.
        this.publish(nextVersion, { packageBytes: pkg });
        this.published.signature = signatureFile(this.key, pkg, name, '1.6.1');
        return;
      case 'mismatchedComment':
        this.publish(nextVersion, { packageBytes: pkg });
        this.published.signature = signatureFile(this.key, pkg, `talvane_${nextVersion}_other.tar.gz`, nextVersion);
        return;
      case 'feedFailure':
        this.publish(nextVersion, { packageBytes: pkg });
        this.feedFailure = 503;
        return;
      case 'unknownSize':
      case 'stall':
      case 'oversized':
        this.publish(nextVersion, { packageBytes: pkg });
        this.delivery = knob;
        return;
      case 'newer':
        this.publish(nextVersion, { packageBytes: pkg });
        return;
    }
  }

  /** Sends the package as the delivery knob says. */
  sendPackage(res: import('node:http').ServerResponse): void {
    const bytes = this.published.packageBytes;
    const head = { 'content-type': 'application/gzip', 'cache-control': 'no-store' };
    switch (this.delivery) {
      case 'unknownSize':
        // chunked: no Content-Length, so the app cannot know the size
        res.writeHead(200, head);
        for (let at = 0; at < bytes.length; at += 65536) res.write(bytes.subarray(at, at + 65536));
        res.end();
        return;
      case 'stall':
        res.writeHead(200, { ...head, 'content-length': String(bytes.length) });
        res.write(bytes.subarray(0, Math.floor(bytes.length / 2)));
        return; // never ends: the app must give up on its own
      case 'oversized':
        res.writeHead(200, { ...head, 'content-length': String(4 * 1024 ** 3) });
        res.write(bytes);
        return;
      case 'whole':
        res.writeHead(200, { ...head, 'content-length': String(bytes.length) });
        res.end(bytes);
    }
  }

  get publicKey(): string {
    return publicKeySetting(this.key);
  }

  feed(origin: string): object {
    const p = this.published;
    const entry = {
      url: `${origin}/client/desktop/${p.packageName}`,
      signature: Buffer.from(p.signature).toString('base64'),
    };
    return {
      version: p.version,
      notes: p.notes,
      pub_date: new Date(Date.UTC(2025, 0, 1)).toISOString(),
      platforms: { 'linux-x86_64': entry, 'linux-aarch64': entry },
    };
  }
}
