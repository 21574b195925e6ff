// The in-page road with a fake credentials container: the options become a WebAuthn request,
// the credential goes back as JSON, and every failure leaves a message and a working button.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { renderScreen } from '../testing.tsx';
import { setButtons, setPasskeyRequest } from '../../state/index.ts';
import { ACCEPTED, PasskeyDialog } from '../../accounts/passkeys/PasskeyDialog.tsx';
import { SERVICE_UNAVAILABLE, passkeyService, type Fetch } from '../../accounts/passkeys/service.ts';
import { ALREADY_REGISTERED, PROMPT_CLOSED, PROMPT_FAILED, fromBase64Url, toBase64Url, type CredentialsContainer } from '../../accounts/passkeys/webauthn.ts';

afterEach(() => cleanup());

const TICKET = 'c'.repeat(64);
const bytes = (...values: number[]) => new Uint8Array(values).buffer;

const REGISTER_OPTIONS = {
  challenge: 'AQID',
  rp: { id: 'talvane5.net', name: 'Talvane' },
  user: { id: 'BAUG', name: 'frodo', displayName: 'Frodo' },
  pubKeyCredParams: [{ type: 'public-key', alg: -7 }],
  excludeCredentials: [{ type: 'public-key', id: 'CQo' }],
};
const LOGIN_OPTIONS = { challenge: 'AQID', rpId: 'talvane5.net', allowCredentials: [{ type: 'public-key', id: 'CQo', transports: ['usb'] }] };

const attestation = {
  id: 'cred-1',
  rawId: bytes(9, 10),
  type: 'public-key',
  authenticatorAttachment: 'platform',
  response: { clientDataJSON: bytes(1), attestationObject: bytes(2, 3), getTransports: () => ['internal'] },
  getClientExtensionResults: () => ({}),
};
const assertion = {
  id: 'cred-1',
  rawId: bytes(9, 10),
  type: 'public-key',
  authenticatorAttachment: null,
  response: { clientDataJSON: bytes(1), authenticatorData: bytes(4), signature: bytes(5, 6), userHandle: bytes(7) },
  getClientExtensionResults: () => ({}),
};

function namedError(name: string, message = '') {
  return new DOMException(message, name);
}

function setUp(purpose: string, options: object, ceremony: () => Promise<unknown>, verify: () => Response = () => new Response('{"ok":true}')) {
  const posts: { url: string; body: Record<string, unknown> }[] = [];
  const fetchFn: Fetch = async (url, init) => {
    posts.push({ url, body: JSON.parse(String(init?.body)) });
    return url.endsWith('/options') ? new Response(JSON.stringify({ purpose, options })) : verify();
  };
  const calls: { kind: 'create' | 'get'; publicKey: Record<string, unknown> }[] = [];
  const credentials: CredentialsContainer = {
    create: (o) => (calls.push({ kind: 'create', publicKey: o.publicKey as never }), ceremony()),
    get: (o) => (calls.push({ kind: 'get', publicKey: o.publicKey as never }), ceremony()),
  };
  const view = renderScreen(<PasskeyDialog road="page" service={passkeyService('https://talvane5.net', fetchFn)} credentials={credentials} />);
  act(() => {
    view.store.dispatch(setButtons(['', '', '', '', '', '', '', 'Cancel'], false));
    view.store.dispatch(setPasskeyRequest({ purpose: purpose as 'login', ticket: TICKET }));
  });
  const press = () => act(() => void fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Use Passkey' })));
  return { ...view, posts, calls, press };
}

describe('the in-page passkey road', () => {
  it('registers with create, the binary fields decoded, and sends the attestation as JSON', async () => {
    const { press, calls, posts, store, recorded } = setUp('register', REGISTER_OPTIONS, async () => attestation);
    expect(screen.queryByText(/opens a secure Talvane page/)).toBeNull();
    press();
    await waitFor(() => expect(screen.getByText(ACCEPTED)).toBeTruthy());
    expect(calls.map((c) => c.kind)).toEqual(['create']);
    const key = calls[0].publicKey as { challenge: ArrayBuffer; user: { id: ArrayBuffer; name: string }; excludeCredentials: { id: ArrayBuffer }[] };
    expect([...new Uint8Array(key.challenge)]).toEqual([1, 2, 3]);
    expect([...new Uint8Array(key.user.id)]).toEqual([4, 5, 6]);
    expect(key.user.name).toBe('frodo');
    expect([...new Uint8Array(key.excludeCredentials[0].id)]).toEqual([9, 10]);
    expect(posts[1]).toEqual({
      url: 'https://talvane5.net/web-client/passkey/verify',
      body: {
        ticket: TICKET,
        response: {
          id: 'cred-1',
          rawId: 'CQo',
          type: 'public-key',
          authenticatorAttachment: 'platform',
          clientExtensionResults: {},
          response: { clientDataJSON: 'AQ', attestationObject: 'AgM', transports: ['internal'] },
        },
      },
    });
    // Done: the main button is inert, and the realm's "Done" is answered.
    press();
    expect(calls).toHaveLength(1);
    act(() => void store.dispatch(setButtons(['Done', '', '', '', '', '', '', 'Cancel'], false)));
    expect(recorded.answers).toEqual(['0']);
  });

  it.each(['login', 'verify'])('%s authenticates with get and sends the assertion as JSON', async (purpose) => {
    const { press, calls, posts } = setUp(purpose, LOGIN_OPTIONS, async () => assertion);
    press();
    await waitFor(() => expect(screen.getByText(ACCEPTED)).toBeTruthy());
    expect(calls.map((c) => c.kind)).toEqual(['get']);
    const key = calls[0].publicKey as { challenge: ArrayBuffer; rpId: string; allowCredentials: { id: ArrayBuffer; transports: string[] }[] };
    expect(key.rpId).toBe('talvane5.net');
    expect(key.allowCredentials[0].transports).toEqual(['usb']);
    expect([...new Uint8Array(key.allowCredentials[0].id)]).toEqual([9, 10]);
    expect((posts[1].body.response as { response: object }).response).toEqual({ clientDataJSON: 'AQ', authenticatorData: 'BA', signature: 'BQY', userHandle: 'Bw' });
  });

  it.each([
    ['not allowed', namedError('NotAllowedError', 'The operation either timed out or was not allowed.'), PROMPT_CLOSED],
    ['aborted', namedError('AbortError', 'aborted'), PROMPT_CLOSED],
    ['invalid state', namedError('InvalidStateError', 'excluded'), ALREADY_REGISTERED],
    ['another failure', namedError('SecurityError', 'The relying party ID is not a registrable domain suffix.'), 'The relying party ID is not a registrable domain suffix.'],
    ['a failure without a message', namedError('UnknownError'), PROMPT_FAILED],
    ['no credential at all', null, PROMPT_FAILED],
  ])('a prompt that fails as %s shows its message and the button works again', async (_, error, message) => {
    let first = true;
    const { press, calls, posts } = setUp('register', REGISTER_OPTIONS, async () => {
      if (first) {
        first = false;
        if (error === null) return null;
        throw error;
      }
      return attestation;
    });
    press();
    await waitFor(() => expect(screen.getByText(message)).toBeTruthy());
    expect(posts.map((p) => p.url.split('/').pop())).toEqual(['options']);
    press();
    await waitFor(() => expect(screen.getByText(ACCEPTED)).toBeTruthy());
    expect(calls).toHaveLength(2);
  });

  it.each([
    ['with its text', () => new Response('{"error":"This passkey request has expired. Ask the realm again."}', { status: 400 }), 'This passkey request has expired. Ask the realm again.'],
    ['without text', () => new Response('Bad gateway', { status: 502 }), SERVICE_UNAVAILABLE],
  ])('a verify that fails %s shows the message and is not done', async (_, verify, message) => {
    const { press, store, recorded } = setUp('login', LOGIN_OPTIONS, async () => assertion, verify);
    press();
    await waitFor(() => expect(screen.getByText(message)).toBeTruthy());
    act(() => void store.dispatch(setButtons(['Done', '', '', '', '', '', '', 'Cancel'], false)));
    expect(recorded.answers).toEqual([]);
  });

  it('the button is inert while a ceremony runs', async () => {
    let release: (value: unknown) => void = () => {};
    const { press, calls, posts } = setUp('login', LOGIN_OPTIONS, () => new Promise((resolve) => (release = resolve)));
    press();
    await waitFor(() => expect(calls).toHaveLength(1));
    press();
    press();
    expect(posts).toHaveLength(1);
    expect(calls).toHaveLength(1);
    await act(async () => release(assertion));
    await waitFor(() => expect(screen.getByText(ACCEPTED)).toBeTruthy());
  });
});

describe('base64url', () => {
  it.each([
    [[], ''],
    [[0xfb, 0xff], '-_8'],
    [[1, 2, 3, 4], 'AQIDBA'],
  ])('%j <-> %s', (values, text) => {
    expect(toBase64Url(new Uint8Array(values))).toBe(text);
    expect([...new Uint8Array(fromBase64Url(text))]).toEqual(values);
  });
});
