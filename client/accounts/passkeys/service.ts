// The passkey service of the game's web site: the options for a ceremony, the check of its
// result, and the ticket's status the browser road waits on.

export const SERVICE_UNAVAILABLE = 'The passkey service is unavailable. Try again later.';
export const SERVICE_PATH = '/web-client/passkey/';

/** A service failure whose message is fit to show the player. */
export class PasskeyServiceError extends Error {
  override name = 'PasskeyServiceError';
}

export type Fetch = (input: string, init?: RequestInit) => Promise<Response>;

export interface CeremonyOptions {
  purpose: string;
  options: Record<string, unknown>;
}

export interface PasskeyService {
  options(ticket: string): Promise<CeremonyOptions>;
  verify(ticket: string, response: unknown): Promise<Record<string, unknown>>;
  /** The raw status answer; throws on a failed request or an unreadable answer. */
  status(ticket: string, signal?: AbortSignal): Promise<unknown>;
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** The body as an object: anything that is not a JSON object reads as an empty one. */
async function bodyOf(response: Response): Promise<Record<string, unknown>> {
  try {
    const value: unknown = JSON.parse(await response.text());
    return isObject(value) ? value : {};
  } catch {
    return {};
  }
}

/** The message for a failed answer: the service's own `error` text, else the standard one. */
export function failureMessage(body: Record<string, unknown>): string {
  const error = body.error;
  return typeof error === 'string' && error.trim() !== '' ? error : SERVICE_UNAVAILABLE;
}

/**
 * The service at `origin` (the page's own on the in-page road, the web site's otherwise).
 */
export function passkeyService(origin: string, fetchFn: Fetch = (input, init) => fetch(input, init)): PasskeyService {
  const address = (name: string) => `${origin}${SERVICE_PATH}${name}`;

  async function post(name: string, payload: unknown): Promise<Record<string, unknown>> {
    let response: Response;
    try {
      response = await fetchFn(address(name), {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify(payload),
      });
    } catch {
      throw new PasskeyServiceError(SERVICE_UNAVAILABLE);
    }
    const body = await bodyOf(response);
    if (!response.ok) throw new PasskeyServiceError(failureMessage(body));
    return body;
  }

  return {
    async options(ticket) {
      const body = await post('options', { ticket });
      // Without options there is no ceremony to run: as good as no service.
      if (!isObject(body.options)) throw new PasskeyServiceError(SERVICE_UNAVAILABLE);
      return { purpose: typeof body.purpose === 'string' ? body.purpose : '', options: body.options };
    },
    verify: (ticket, response) => post('verify', { ticket, response }),
    async status(ticket, signal) {
      const response = await fetchFn(`${address('status')}?t=${encodeURIComponent(ticket)}`, { method: 'GET', cache: 'no-store', signal });
      if (!response.ok) throw new PasskeyServiceError(`status ${response.status}`);
      return JSON.parse(await response.text()) as unknown;
    },
  };
}
