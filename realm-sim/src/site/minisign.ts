import { createHash, createPrivateKey, createPublicKey, sign, type KeyObject } from 'node:crypto';

/**
 * Detached signatures in the minisign format, made with a key for tests only. The key is derived
 * from a fixed seed so that a development build can compile in the matching public key; it signs
 * nothing but the simulator's sample packages.
 */
export interface SigningKey {
  keyId: Buffer;
  privateKey: KeyObject;
  /** The raw 32-byte Ed25519 public key. */
  publicRaw: Buffer;
}

const PKCS8_ED25519_PREFIX = Buffer.from('302e020100300506032b657004220420', 'hex');

export function testSigningKey(seedText = 'talvane realm-sim test update key; never a production key'): SigningKey {
  const seed = createHash('sha256').update(seedText).digest();
  const privateKey = createPrivateKey({ key: Buffer.concat([PKCS8_ED25519_PREFIX, seed]), format: 'der', type: 'pkcs8' });
  const spki = createPublicKey(privateKey).export({ format: 'der', type: 'spki' });
  const publicRaw = spki.subarray(spki.length - 32);
  const keyId = createHash('sha256').update(publicRaw).digest().subarray(0, 8);
  return { keyId, privateKey, publicRaw };
}

/** The key id as minisign prints it: the little-endian 64-bit number in upper-case hexadecimal. */
function keyIdText(k: SigningKey): string {
  return Buffer.from(k.keyId).reverse().toString('hex').toUpperCase();
}

/** The public-key file: a comment line and "Ed", key id and key in Base64. */
export function publicKeyFile(k: SigningKey): string {
  const body = Buffer.concat([Buffer.from('Ed'), k.keyId, k.publicRaw]).toString('base64');
  return `untrusted comment: minisign public key: ${keyIdText(k)}\n${body}\n`;
}

/** The updater's setting: the public-key file in Base64 (152 characters for this comment). */
export function publicKeySetting(k: SigningKey): string {
  return Buffer.from(publicKeyFile(k)).toString('base64');
}

/** A prehashed ("ED") signature file over `data`, with its trusted comment signed too. */
export function signatureFile(
  k: SigningKey,
  data: Buffer,
  fileName: string,
  version?: string,
  timestamp = Math.floor(Date.now() / 1000),
): string {
  const digest = createHash('blake2b512').update(data).digest();
  const sig = sign(null, digest, k.privateKey);
  // The updater installs only a package whose signed comment names its file and version.
  const trusted = `timestamp:${timestamp}\tfile:${fileName}${version ? `\tversion:${version}` : ''}\thashed`;
  const global = sign(null, Buffer.concat([sig, Buffer.from(trusted)]), k.privateKey);
  return [
    'untrusted comment: signature from the realm simulator test key',
    Buffer.concat([Buffer.from('ED'), k.keyId, sig]).toString('base64'),
    `trusted comment: ${trusted}`,
    global.toString('base64'),
    '',
  ].join('\n');
}
