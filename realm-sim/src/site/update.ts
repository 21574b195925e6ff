import { gzipSync } from 'node:zlib';
import { publicKeySetting, signatureFile, testSigningKey, type SigningKey } from './minisign.ts';

export const FEED_PATH = '/client/desktop/latest.json';
export const NOTICE_PATH = '/client/desktop-native.json';
export const PUBLIC_KEY_PATH = '/client/desktop/update-key.txt';

/** One ustar entry: enough of a package for an installer to unpack. */
function tarFile(name: string, content: Buffer): Buffer {
  const header = Buffer.alloc(512, 0);
  const put = (text: string, offset: number, len: number) => header.write(text, offset, len, 'ascii');
  const octal = (n: number, len: number) => n.toString(8).padStart(len - 1, '0') + '\0';
  put(name, 0, 100);
  put(octal(0o644, 8), 100, 8);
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

export class UpdateSite {
  readonly key: SigningKey = testSigningKey();
  published: PublishedUpdate;
  /** The version the plain notice names; follows the feed unless set apart. */
  noticeVersion: string;
  /** When set, the feed answers this status instead: tests of the fallback to the notice. */
  feedFailure: number | null = null;

  constructor(version: string) {
    this.published = this.make(version, 'Nothing new: the simulator publishes the running version.');
    this.noticeVersion = version;
  }

  private make(version: string, notes: string, packageBytes?: Buffer): PublishedUpdate {
    const packageName = `talvane_${version}_linux.tar.gz`;
    const bytes =
      packageBytes ??
      gzipSync(
        Buffer.concat([
          tarFile(`talvane-${version}/README`, Buffer.from(`Talvane ${version}: a sample package of the realm simulator.\n`)),
          Buffer.alloc(1024, 0),
        ]),
      );
    return { version, notes, packageName, packageBytes: bytes, signature: signatureFile(this.key, bytes, packageName) };
  }

  publish(version: string, opts: { notes?: string; packageBytes?: Buffer; badSignature?: boolean } = {}): void {
    this.published = this.make(version, opts.notes ?? `Version ${version} of the realm simulator.`, opts.packageBytes);
    if (opts.badSignature) {
      // sign other bytes: a well-formed signature that does not verify
      this.published.signature = signatureFile(this.key, Buffer.from('something else'), this.published.packageName);
    }
    this.noticeVersion = version;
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
