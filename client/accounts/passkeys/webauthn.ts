// The in-page ceremony: the service's options in their JSON form become a credential request,
// and the credential goes back to the service in its JSON form. Binary fields travel as base64url.

export const PROMPT_CLOSED = 'The passkey prompt was closed or timed out.';
export const ALREADY_REGISTERED = 'That passkey is already registered on this account.';
export const PROMPT_FAILED = 'The passkey prompt failed.';

export function fromBase64Url(text: string): ArrayBuffer {
  const base64 = text.replace(/-/g, '+').replace(/_/g, '/');
  const binary = atob(base64 + '='.repeat((4 - (base64.length % 4)) % 4));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes.buffer;
}

export function toBase64Url(data: ArrayBuffer | ArrayBufferView | null | undefined): string {
  if (!data) return '';
  const bytes = ArrayBuffer.isView(data) ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength) : new Uint8Array(data);
  let binary = '';
  for (let i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

type Json = Record<string, unknown>;

const listOf = (value: unknown): Json[] => (Array.isArray(value) ? (value as Json[]) : []);

function descriptors(value: unknown): PublicKeyCredentialDescriptor[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return listOf(value).map((d) => ({ ...d, type: 'public-key', id: fromBase64Url(String(d.id)) }) as PublicKeyCredentialDescriptor);
}

export function creationOptions(json: Json): PublicKeyCredentialCreationOptions {
  const user = (json.user ?? {}) as Json;
  const out = { ...json, challenge: fromBase64Url(String(json.challenge)), user: { ...user, id: fromBase64Url(String(user.id)) } } as Json;
  const exclude = descriptors(json.excludeCredentials);
  if (exclude) out.excludeCredentials = exclude;
  return out as unknown as PublicKeyCredentialCreationOptions;
}

export function requestOptions(json: Json): PublicKeyCredentialRequestOptions {
  const out = { ...json, challenge: fromBase64Url(String(json.challenge)) } as Json;
  const allow = descriptors(json.allowCredentials);
  if (allow) out.allowCredentials = allow;
  return out as unknown as PublicKeyCredentialRequestOptions;
}

interface CredentialLike {
  id: string;
  rawId: ArrayBuffer;
  type: string;
  authenticatorAttachment?: string | null;
  response: {
    clientDataJSON: ArrayBuffer;
    attestationObject?: ArrayBuffer;
    authenticatorData?: ArrayBuffer;
    signature?: ArrayBuffer;
    userHandle?: ArrayBuffer | null;
    getTransports?: () => string[];
  };
  getClientExtensionResults?: () => unknown;
}

export function credentialJson(credential: CredentialLike): Json {
  const r = credential.response;
  const response: Json = { clientDataJSON: toBase64Url(r.clientDataJSON) };
  if (r.attestationObject) {
    response.attestationObject = toBase64Url(r.attestationObject);
    if (typeof r.getTransports === 'function') response.transports = r.getTransports();
  } else {
    response.authenticatorData = toBase64Url(r.authenticatorData);
    response.signature = toBase64Url(r.signature);
    if (r.userHandle) response.userHandle = toBase64Url(r.userHandle);
  }
  return {
    id: credential.id,
    rawId: toBase64Url(credential.rawId),
    type: credential.type,
    response,
    authenticatorAttachment: credential.authenticatorAttachment ?? null,
    clientExtensionResults: credential.getClientExtensionResults?.() ?? {},
  };
}

export interface CredentialsContainer {
  create(options: CredentialCreationOptions): Promise<unknown>;
  get(options: CredentialRequestOptions): Promise<unknown>;
}

/** A registration ceremony for `register`, an authentication ceremony for anything else. */
export async function runCeremony(credentials: CredentialsContainer, purpose: string, options: Json): Promise<Json> {
  const credential =
    purpose === 'register'
      ? await credentials.create({ publicKey: creationOptions(options) })
      : await credentials.get({ publicKey: requestOptions(options) });
  if (!credential) throw new Error(PROMPT_FAILED);
  return credentialJson(credential as CredentialLike);
}

/** What the player reads when the prompt fails. */
export function ceremonyFailureMessage(error: unknown): string {
  const name = (error as { name?: unknown } | null)?.name;
  if (name === 'NotAllowedError' || name === 'AbortError') return PROMPT_CLOSED;
  if (name === 'InvalidStateError') return ALREADY_REGISTERED;
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message.trim() !== '' ? message : PROMPT_FAILED;
}
