import { describe, expect, it } from 'vitest';
import { passkeyService, SERVICE_UNAVAILABLE, type Fetch } from './service.ts';

const TICKET = 'ab'.repeat(32);

function recording(respond: () => Response | Promise<Response>) {
  const calls: { url: string; init?: RequestInit }[] = [];
  const fetchFn: Fetch = async (url, init) => {
    calls.push({ url, init });
    return respond();
  };
  return { calls, fetchFn };
}

const answer = (status: number, body: string) => () => new Response(body, { status });

describe('the passkey service client', () => {
  it('posts the ticket as JSON to the service on the given origin', async () => {
    const { calls, fetchFn } = recording(answer(200, JSON.stringify({ purpose: 'login', options: { challenge: 'AA' } })));
    const service = passkeyService('https://site.example', fetchFn);
    await expect(service.options(TICKET)).resolves.toEqual({ purpose: 'login', options: { challenge: 'AA' } });
    await service.verify(TICKET, { id: 'x' });
    expect(calls.map((c) => [c.url, c.init?.method, new Headers(c.init?.headers).get('content-type'), JSON.parse(String(c.init?.body))])).toEqual([
      ['https://site.example/web-client/passkey/options', 'POST', 'application/json', { ticket: TICKET }],
      ['https://site.example/web-client/passkey/verify', 'POST', 'application/json', { ticket: TICKET, response: { id: 'x' } }],
    ]);
  });

  it('asks the status with the ticket in t and without caching', async () => {
    const { calls, fetchFn } = recording(answer(200, '{"status":"new"}'));
    await expect(passkeyService('https://site.example', fetchFn).status(TICKET)).resolves.toEqual({ status: 'new' });
    expect(calls[0].url).toBe(`https://site.example/web-client/passkey/status?t=${TICKET}`);
    expect(calls[0].init?.cache).toBe('no-store');
    expect(calls[0].init?.method).toBe('GET');
  });

  describe.each([
    ['with an error text', '{"error":"This passkey request has expired. Ask the realm again."}', 'This passkey request has expired. Ask the realm again.'],
    ['without an error text', '{"reason":"x"}', SERVICE_UNAVAILABLE],
    ['with a blank error text', '{"error":"  "}', SERVICE_UNAVAILABLE],
    ['with an error that is not text', '{"error":{"code":5}}', SERVICE_UNAVAILABLE],
    ['that is not JSON', '<html>Bad gateway</html>', SERVICE_UNAVAILABLE],
    ['that is a JSON list', '["nope"]', SERVICE_UNAVAILABLE],
  ])('a failed answer %s', (_, body, message) => {
    it.each([400, 404, 500, 503])('status %i shows the right message for options and verify', async (status) => {
      const { fetchFn } = recording(answer(status, body));
      const service = passkeyService('https://site.example', fetchFn);
      await expect(service.options(TICKET)).rejects.toThrow(message);
      await expect(service.verify(TICKET, {})).rejects.toThrow(message);
    });
  });

  it('an unreachable service is unavailable', async () => {
    const service = passkeyService('https://site.example', () => Promise.reject(new TypeError('Failed to fetch')));
    await expect(service.options(TICKET)).rejects.toThrow(SERVICE_UNAVAILABLE);
    await expect(service.verify(TICKET, {})).rejects.toThrow(SERVICE_UNAVAILABLE);
  });

  it('a verify answer that is not JSON counts as an empty object', async () => {
    const { fetchFn } = recording(answer(200, 'OK'));
    await expect(passkeyService('https://site.example', fetchFn).verify(TICKET, {})).resolves.toEqual({});
  });

  it('options without an options object are a failure, not a ceremony with nothing', async () => {
    const { fetchFn } = recording(answer(200, '{"purpose":"login"}'));
    await expect(passkeyService('https://site.example', fetchFn).options(TICKET)).rejects.toThrow(SERVICE_UNAVAILABLE);
  });
});
