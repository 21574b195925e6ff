import { existsSync, statSync, createReadStream } from 'node:fs';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { createECDH, randomBytes } from 'node:crypto';
import type { World } from '../realm/world.ts';
import { featuresOf } from '../realm/realm-features.ts';
import { FEED_PATH, NOTICE_PATH, PUBLIC_KEY_PATH, UpdateSite } from './update.ts';
import { passkeyPage, simplePage } from './pages.ts';
import { faultedStatus } from './passkey-faults.ts';
import { recordPushRequest } from '../realm/push-log.ts';
import { PORTRAIT_SLUGS } from './portraits.ts';

const MIME: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8',
};

export const WEATHER_LANDS = [
  'the heart of the realm', 'the Brown Lands', 'the Barrow-downs', 'Lebennin', 'the Emyn Muil', 'Mirkwood',
  'the Weather Hills', 'Enedwaith', 'Dagorlad', 'the Dead Marshes', 'the Plateau of Gorgoroth', 'the Cracks of Doom',
  'the Vale of Udun', 'the Morannon', 'the Grey Mountains', 'Angmar', 'Umbar', 'Nurn', 'Kennaquahir', 'Forodwaith',
  'the Grey Havens', 'the Bay of Belfalas', 'the Haradwaith', 'the Ashen Mountains', 'the Walls of the Night',
];

const MAX_BODY = 64 * 1024;
const HEX64 = /^[0-9a-f]{64}$/;

class HttpError extends Error {
  constructor(readonly status: number, message: string) {
    super(message);
  }
}

function sendJson(res: ServerResponse, status: number, body: unknown): void {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'content-type': MIME['.json'], 'cache-control': 'no-store', 'access-control-allow-origin': '*' });
  res.end(text);
}

function sendText(res: ServerResponse, status: number, type: string, body: string | Buffer): void {
  res.writeHead(status, { 'content-type': type, 'cache-control': 'no-store' });
  res.end(body);
}

async function readJson(req: IncomingMessage): Promise<Record<string, unknown>> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const c of req) {
    size += (c as Buffer).length;
    if (size > MAX_BODY) throw new HttpError(413, 'The request body is too large.');
    chunks.push(c as Buffer);
  }
  let value: unknown;
  try {
    value = JSON.parse(Buffer.concat(chunks).toString('utf8'));
  } catch {
    throw new HttpError(400, 'The request body is not JSON.');
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw new HttpError(400, 'The request body must be a JSON object.');
  return value as Record<string, unknown>;
}

const b64url = (b: Buffer) => b.toString('base64url');

export interface SiteOptions {
  world: World;
  clientDir: string;
  version: string;
  origin: () => string;
}

/** The game's web site as far as the client meets it, on the relay's origin. */
export class Site {
  readonly update: UpdateSite;
  /** The portrait list the site answers; a test may list a key whose picture is missing. */
  portraitSlugs: readonly string[] = PORTRAIT_SLUGS;
  /** The push service's application server key: a fresh P-256 key per run. */
  private readonly pushKey = createECDH('prime256v1');

  constructor(private readonly opts: SiteOptions) {
    this.update = new UpdateSite(opts.version);
    this.pushKey.generateKeys();
  }

  async handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const url = new URL(req.url ?? '/', 'http://site.invalid');
    try {
      await this.route(req, res, url);
    } catch (err) {
      const status = err instanceof HttpError ? err.status : 500;
      if (!(err instanceof HttpError)) console.error('site: request failed:', err);
      if (!res.headersSent) sendJson(res, status, { error: err instanceof Error ? err.message : 'Request failed.' });
      else res.destroy();
    }
  }

  private async route(req: IncomingMessage, res: ServerResponse, url: URL): Promise<void> {
    const path = url.pathname;
    const method = req.method ?? 'GET';
    const get = method === 'GET' || method === 'HEAD';
    const origin = this.opts.origin();
    const world = this.opts.world;
    const u = this.update;

    if (path === NOTICE_PATH && get) return sendJson(res, 200, { version: u.noticeVersion, url: `${origin}/play` });
    if (path === FEED_PATH && get) {
      u.feedRequests += 1;
      if (u.feedFailure !== null) return sendJson(res, u.feedFailure, { error: 'The update feed is unavailable.' });
      return sendJson(res, 200, u.feed(origin));
    }
    if (path === PUBLIC_KEY_PATH && get) return sendText(res, 200, MIME['.txt'], u.publicKey + '\n');
    if (path === `/client/desktop/${u.published.packageName}` && get) return u.sendPackage(res);
    if (path === `/client/desktop/${u.published.packageName}.minisig` && get) {
      return sendText(res, 200, MIME['.txt'], u.published.signature);
    }

    if (path === '/realm-sky.php' && get) {
      if (url.searchParams.get('map') !== '1') throw new HttpError(400, 'Ask for the map with map=1.');
      const sky = featuresOf(world).sky([...world.present.values()].length, WEATHER_LANDS);
      // "never" holds the request open: the client's next tick or its close must give up on it.
      if (sky.body === undefined) return;
      res.writeHead(sky.status, { 'content-type': MIME['.json'], 'cache-control': 'no-store', 'access-control-allow-origin': '*' });
      return void res.end(sky.body);
    }
    if (path === '/monster-portraits.php' && get) {
      return sendJson(res, 200, { slugs: this.portraitSlugs });
    }

    if (path === '/web-client/passkey/options' && method === 'POST') {
      const { ticket } = await readJson(req);
      const t = typeof ticket === 'string' ? world.passkeyTickets.get(ticket) : undefined;
      if (!t || world.passkeyStatus(ticket as string) !== 'new') throw new HttpError(400, 'This passkey request has expired. Ask the realm again.');
      const challenge = b64url(randomBytes(32));
      const rpId = new URL(origin).hostname;
      const options =
        t.purpose === 'register'
          ? {
              challenge,
              rp: { id: rpId, name: 'Talvane (simulator)' },
              user: { id: b64url(randomBytes(16)), name: 'player', displayName: 'Player' },
              pubKeyCredParams: [{ type: 'public-key', alg: -7 }, { type: 'public-key', alg: -8 }],
              timeout: 60000,
              attestation: 'none',
            }
          : { challenge, rpId, timeout: 60000, userVerification: 'preferred', allowCredentials: [] };
      return sendJson(res, 200, { purpose: t.purpose, options });
    }
    if (path === '/web-client/passkey/verify' && method === 'POST') {
      const { ticket, response } = await readJson(req);
      if (typeof ticket !== 'string' || typeof response !== 'object' || response === null) {
        throw new HttpError(400, 'A ticket and the passkey response are required.');
      }
      if (!world.usePasskeyTicket(ticket)) throw new HttpError(400, 'This passkey request has expired. Ask the realm again.');
      return sendJson(res, 200, { ok: true });
    }
    if (path === '/web-client/passkey/status' && get) {
      if (faultedStatus(world, res)) return;
      return sendJson(res, 200, { status: world.passkeyStatus(url.searchParams.get('t') ?? '') });
    }
    if (path === '/web-client/passkey.html' && get) return sendText(res, 200, MIME['.html'], passkeyPage());

    recordPushRequest(world, method, path);
    if (path === '/web-client/push/key' && get) return sendJson(res, 200, { key: b64url(this.pushKey.getPublicKey()) });
    if (path === '/web-client/push/subscribe' && method === 'POST') {
      const { ticket, subscription, categories } = await readJson(req);
      if (typeof ticket !== 'string' || !HEX64.test(ticket) || !world.pushTickets.has(ticket)) {
        throw new HttpError(403, 'Log in to the game first, then turn alerts on.');
      }
      const endpoint = (subscription as { endpoint?: unknown } | null)?.endpoint;
      if (typeof endpoint !== 'string' || !Array.isArray(categories) || !categories.every((c) => typeof c === 'string')) {
        throw new HttpError(400, 'A subscription with an endpoint and a list of categories is required.');
      }
      world.pushSubscriptions.set(endpoint, { ticket, categories: categories as string[] });
      return sendJson(res, 200, { ok: true, categories });
    }
    if (path === '/web-client/push/unsubscribe' && method === 'POST') {
      const { endpoint } = await readJson(req);
      if (typeof endpoint !== 'string') throw new HttpError(400, 'An endpoint is required.');
      return sendJson(res, 200, { ok: world.pushSubscriptions.delete(endpoint) });
    }

    if (path === '/phorums' && get) return sendText(res, 200, MIME['.html'], simplePage('Phorums', 'The realm simulator has no forum; this page stands in for it.'));
    if (path === '/play' && get) return sendText(res, 200, MIME['.html'], simplePage('Download Talvane', `The desktop client is built from source; version ${u.published.version} is the newest here.`));
    const php = /^\/([a-z][a-z0-9-]{0,40})\.php$/.exec(path);
    if (php && get) {
      if (!HEX64.test(url.searchParams.get('t') ?? '')) throw new HttpError(400, 'This page needs its ticket.');
      return sendText(res, 200, MIME['.html'], simplePage(php[1], 'The realm opened this page for you. Nothing more happens here in the simulator.'));
    }

    if (get) return this.serveClient(res, path.startsWith('/web-client/') ? path.slice('/web-client'.length) : path);
    throw new HttpError(405, `${method} is not served here.`);
  }

  private serveClient(res: ServerResponse, path: string): void {
    const root = resolve(this.opts.clientDir);
    if (!existsSync(join(root, 'index.html'))) {
      return sendText(
        res,
        503,
        MIME['.html'],
        simplePage('The client is not built', `Build it first with <code>npx vite build</code>; the simulator serves ${escapeHtml(root)}.`),
      );
    }
    let rel: string;
    try {
      rel = decodeURIComponent(path);
    } catch {
      throw new HttpError(400, 'The address is not valid.');
    }
    if (rel.includes('\0')) throw new HttpError(400, 'The address is not valid.');
    const file = normalize(join(root, rel.endsWith('/') ? rel + 'index.html' : rel));
    if (file !== root && !file.startsWith(root + sep)) throw new HttpError(404, 'Not found.');
    if (!existsSync(file) || !statSync(file).isFile()) throw new HttpError(404, 'Not found.');
    res.writeHead(200, { 'content-type': MIME[extname(file).toLowerCase()] ?? 'application/octet-stream', 'cache-control': 'no-cache' });
    createReadStream(file).pipe(res);
  }
}

export function escapeHtml(s: string): string {
  return s.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!);
}
