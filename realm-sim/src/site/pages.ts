// Small HTML pages of the stand-in web site. Texts are fixed; callers escape what they insert.

const STYLE =
  'body{font:16px Georgia,serif;background:#14161f;color:#e8d7a8;max-width:40em;margin:3em auto;padding:0 1em}' +
  'button{font:inherit;background:#d9b04d;color:#14161f;border:0;border-radius:8px;padding:6px 14px;cursor:pointer}' +
  'code{color:#fff}';

export function simplePage(title: string, bodyHtml: string): string {
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>${title}</title><style>${STYLE}</style></head><body><h1>${title}</h1><p>${bodyHtml}</p></body></html>`;
}

/**
 * The browser side of a passkey step. The simulator cannot check a real credential, so the page
 * offers an explicit approval that marks the ticket used, which is what the realm waits for.
 */
export function passkeyPage(): string {
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Talvane passkey</title><style>${STYLE}</style></head>
<body><h1>Passkey</h1><p id="what">Reading the request…</p><button id="ok" hidden>Approve (simulator)</button><p id="msg"></p>
<script>
const t = new URLSearchParams(location.hash.slice(1)).get('t') || '';
const what = document.getElementById('what'), ok = document.getElementById('ok'), msg = document.getElementById('msg');
fetch('/web-client/passkey/options', {method: 'POST', headers: {'content-type': 'application/json'}, body: JSON.stringify({ticket: t})})
  .then(r => r.json().then(j => ({r, j})))
  .then(({r, j}) => {
    if (!r.ok) { what.textContent = j.error || 'This request is not known.'; return; }
    what.textContent = 'The realm asks you to ' + (j.purpose === 'register' ? 'add a passkey' : j.purpose === 'login' ? 'log in with a passkey' : 'approve with your passkey') + '.';
    ok.hidden = false;
  })
  .catch(() => { what.textContent = 'The passkey service is unavailable. Try again later.'; });
ok.onclick = () => {
  ok.disabled = true;
  fetch('/web-client/passkey/verify', {method: 'POST', headers: {'content-type': 'application/json'}, body: JSON.stringify({ticket: t, response: {simulated: true}})})
    .then(r => r.json().then(j => ({r, j})))
    .then(({r, j}) => { msg.textContent = r.ok ? 'Done: return to the game.' : (j.error || 'That did not work.'); })
    .catch(() => { msg.textContent = 'The passkey service is unavailable. Try again later.'; ok.disabled = false; });
};
</script></body></html>`;
}
