// The collector is loaded when the first handshake asks for it: it is a large module that the
// first frame has no use for.
const collector = () => import('@fingerprintjs/fingerprintjs');

const FINGERPRINT = /^[0-9a-f]{32}$/;

export function isFingerprint(value: unknown): value is string {
  return typeof value === 'string' && FINGERPRINT.test(value);
}

/**
 * A weaker stand-in from the few characteristics every browser exposes, for web views where the
 * full collection fails: still 32 hexadecimal digits and still stable for one browser.
 */
export async function basicFingerprint(nav: Navigator = navigator, scr: Screen | undefined = globalThis.screen): Promise<string> {
  const { murmurX64Hash128 } = await collector();
  const parts = [
    nav.userAgent,
    nav.language,
    (nav.languages ?? []).join(','),
    nav.platform,
    String(nav.hardwareConcurrency ?? ''),
    scr ? `${scr.width}x${scr.height}x${scr.colorDepth}` : '',
    Intl.DateTimeFormat().resolvedOptions().timeZone ?? '',
  ];
  return murmurX64Hash128(parts.join('\u0001'));
}

let cached: Promise<string> | null = null;

async function compute(): Promise<string> {
  try {
    // monitoring off: the agent must never contact anything on our behalf.
    const { load } = await collector();
    const agent = await load({ monitoring: false });
    const { visitorId } = await agent.get();
    if (isFingerprint(visitorId)) return visitorId;
  } catch (error) {
    console.warn('Device fingerprint unavailable, using the basic one:', error);
  }
  return basicFingerprint();
}

/** The device fingerprint: computed once per page, 32 lower-case hexadecimal digits. */
export function deviceFingerprint(): Promise<string> {
  cached ??= compute();
  return cached;
}
