import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim, type RealmSim } from '../index.ts';
import { publicKeyFile, publicKeySetting, signatureFile, testSigningKey } from './minisign.ts';
import { WEATHER_LANDS } from './site.ts';
import { PORTRAIT_SLUGS } from './portraits.ts';

const sim0Version = () => JSON.parse(readFileSync(new URL('../../../package.json', import.meta.url), 'utf8')).version as string;
const work = mkdtempSync(join(tmpdir(), 'realm-site-'));

function minisignVerifies(data: Buffer, sig: string, pub: string): boolean {
  writeFileSync(join(work, 'pkg'), data);
  writeFileSync(join(work, 'pkg.minisig'), sig);
  writeFileSync(join(work, 'key.pub'), pub);
  try {
    execFileSync('minisign', ['-V', '-q', '-p', join(work, 'key.pub'), '-m', join(work, 'pkg')], { stdio: 'pipe' });
    return true;
  } catch {
    return false;
  }
}

describe('minisign signatures', () => {
  const key = testSigningKey();

  it('verify with the minisign tool, and fail for other bytes', () => {
    const data = Buffer.from('a package ✓');
    const sig = signatureFile(key, data, 'pkg');
    expect(minisignVerifies(data, sig, publicKeyFile(key))).toBe(true);
    expect(minisignVerifies(Buffer.from('a package ✗'), sig, publicKeyFile(key))).toBe(false);
  });

  it('publish the key as the 152-character Base64 setting of a two-line key file', () => {
    const setting = publicKeySetting(key);
    expect(setting).toHaveLength(152);
    expect(Buffer.from(setting, 'base64').toString().split('\n')).toHaveLength(3);
  });
});

describe('the web-site stub', () => {
  let sim: RealmSim;
  let bare: RealmSim;
  beforeAll(async () => {
    const dir = join(work, 'client');
    mkdirSync(join(dir, 'assets'), { recursive: true });
    writeFileSync(join(dir, 'index.html'), '<!doctype html><title>client</title>');
    writeFileSync(join(dir, 'assets', 'app.js'), 'export {};');
    writeFileSync(join(work, 'secret.txt'), 'not for the web');
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true, clientDir: dir });
    bare = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true, clientDir: join(work, 'missing') });
  });
  afterAll(async () => {
    await sim.close();
    await bare.close();
  });
  const get = (path: string, init?: RequestInit) => fetch(sim.httpOrigin + path, init);
  const post = (path: string, body: unknown) =>
    get(path, { method: 'POST', headers: { 'content-type': 'application/json' }, body: typeof body === 'string' ? body : JSON.stringify(body) });

  it.each([
    ['/', 200, 'text/html'],
    ['/web-client/', 200, 'text/html'],
    ['/assets/app.js', 200, 'text/javascript'],
    ['/assets/none.js', 404, 'application/json'],
    ['/..%2fsecret.txt', 404, 'application/json'],
    ['/%2e%2e/secret.txt', 404, 'application/json'],
    ['/phorums', 200, 'text/html'],
    ['/play', 200, 'text/html'],
    ['/realm-sky.php', 400, 'application/json'],
    ['/account.php?t=' + 'a'.repeat(64), 200, 'text/html'],
    ['/account.php?t=nope', 400, 'application/json'],
  ])('GET %s answers %i', async (path, status, type) => {
    const r = await get(path);
    expect(r.status).toBe(status);
    expect(r.headers.get('content-type')).toContain(type);
  });

  it.each([
    // knob, feed status, verifies with the published key, length announced, feed version
    ['newer', 200, true, true, '1.6.20'],
    ['same', 200, true, true, sim0Version()],
    ['badSignature', 200, false, true, '1.6.20'],
    ['wrongKey', 200, false, true, '1.6.20'],
    ['rollback', 200, true, true, '1.6.20'],
    ['mismatchedComment', 200, true, true, '1.6.20'],
    ['unknownSize', 200, true, false, '1.6.20'],
    ['feedFailure', 503, null, null, null],
  ] as const)('update knob %s', async (knob, status, verifies, announced, version) => {
    const build = Buffer.from('#!/bin/sh\necho 1.6.20\n');
    sim.site.update.setKnob(knob, '1.6.20', build);
    const feedResponse = await get('/client/desktop/latest.json');
    expect(feedResponse.status).toBe(status);
    expect((await (await get('/client/desktop-native.json')).json()).version).toBe(knob === 'same' ? sim0Version() : '1.6.20');
    if (status !== 200) return;
    const feed = await feedResponse.json();
    expect(feed.version).toBe(version);
    const entry = feed.platforms['linux-x86_64'];
    const response = await fetch(entry.url);
    expect(response.headers.has('content-length')).toBe(announced);
    const pkg = Buffer.from(await response.arrayBuffer());
    const sig = Buffer.from(entry.signature, 'base64').toString();
    expect(minisignVerifies(pkg, sig, publicKeyFile(testSigningKey()))).toBe(verifies);
    const trusted = /^trusted comment: (.*)$/m.exec(sig)![1];
    if (knob === 'rollback') expect(trusted).toContain('version:1.6.1\t');
    else if (knob === 'mismatchedComment') expect(trusted).not.toContain(`file:${entry.url.split('/').pop()}`);
    else expect(trusted).toContain(`file:${entry.url.split('/').pop()}\tversion:${version}`);
  });

  it('answers 503 with the way to build the client when it is missing', async () => {
    const r = await fetch(bare.httpOrigin + '/');
    expect(r.status).toBe(503);
    expect(await r.text()).toContain('npx vite build');
  });

  it('publishes a signed feed whose package verifies with the published key', async () => {
    sim.site.update.publish('1.6.20');
    const feed = await (await get('/client/desktop/latest.json')).json();
    expect(feed.version).toBe('1.6.20');
    const entry = feed.platforms['linux-x86_64'];
    const pkg = Buffer.from(await (await fetch(entry.url)).arrayBuffer());
    const sig = Buffer.from(entry.signature, 'base64').toString();
    const pub = Buffer.from((await (await get('/client/desktop/update-key.txt')).text()).trim(), 'base64').toString();
    expect(minisignVerifies(pkg, sig, pub)).toBe(true);
    expect((await (await get('/client/desktop-native.json')).json()).version).toBe('1.6.20');

    sim.site.update.publish('1.6.21', { badSignature: true });
    const bad = (await (await get('/client/desktop/latest.json')).json()).platforms['linux-x86_64'];
    const badPkg = Buffer.from(await (await fetch(bad.url)).arrayBuffer());
    expect(minisignVerifies(badPkg, Buffer.from(bad.signature, 'base64').toString(), pub)).toBe(false);
  });

  it('serves the weather map and the portrait list', async () => {
    const sky = await (await get('/realm-sky.php?map=1')).json();
    expect(sky.lands.map((l: { land: string }) => l.land)).toEqual(WEATHER_LANDS);
    expect(await (await get('/monster-portraits.php')).json()).toEqual({ slugs: [...PORTRAIT_SLUGS] });
  });

  it('runs a passkey ticket from new to used, and refuses unknown ones', async () => {
    const ticket = sim.world.issuePasskeyTicket('login');
    let used = false;
    sim.world.onTicketUsed(ticket, () => (used = true));
    expect(await (await get(`/web-client/passkey/status?t=${ticket}`)).json()).toEqual({ status: 'new' });
    const opts = await (await post('/web-client/passkey/options', { ticket })).json();
    expect(opts.purpose).toBe('login');
    expect(typeof opts.options.challenge).toBe('string');
    expect((await post('/web-client/passkey/verify', { ticket, response: {} })).status).toBe(200);
    expect(used).toBe(true);
    expect(await (await get(`/web-client/passkey/status?t=${ticket}`)).json()).toEqual({ status: 'used' });
    const again = await post('/web-client/passkey/verify', { ticket, response: {} });
    expect(again.status).toBe(400);
    expect((await again.json()).error).toMatch(/expired/);
    expect((await post('/web-client/passkey/options', '{not json')).status).toBe(400);
    expect(await (await get('/web-client/passkey/status?t=unknown')).json()).toEqual({ status: 'expired' });
  });

  it('subscribes to alerts only with a ticket the realm gave', async () => {
    const { key } = await (await get('/web-client/push/key')).json();
    expect(Buffer.from(key, 'base64url')).toHaveLength(65);
    const subscription = { endpoint: 'https://push.invalid/1', keys: {} };
    const refused = await post('/web-client/push/subscribe', { ticket: 'b'.repeat(64), subscription, categories: ['ravens'] });
    expect(refused.status).toBe(403);
    const ticket = 'c'.repeat(64);
    sim.world.pushTickets.add(ticket);
    expect((await post('/web-client/push/subscribe', { ticket, subscription, categories: ['ravens'] })).status).toBe(200);
    expect(await (await post('/web-client/push/unsubscribe', { endpoint: subscription.endpoint })).json()).toEqual({ ok: true });
    expect((await post('/web-client/push/subscribe', 'x'.repeat(70_000))).status).toBe(413);
  });
});
