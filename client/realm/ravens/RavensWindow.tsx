// The ravens window of the graphical styles. Built with the component kit, so only the late
// dialog layer imports it. Its colours come from its own look table (ravens-window.css), not
// from the kit's theme: the java style keeps the legacy theme but wants this modern look.
import { Modal, ModalBody, ModalCloseButton, ModalContent, ModalFooter, ModalHeader, ModalOverlay } from '@chakra-ui/react';
import { useEffect, useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { ravensClose, type ClientState, type Raven, type SentRaven } from '../../state/index.ts';
import { useServices } from '../../screen/kit/services.tsx';
import { putAwayRaven, putAwayReadRavens, requestInbox, sendRaven, switchRavensTab, type RavenDeps } from './commands.ts';
import { formatCardTime, formatReadAgo, isAnswerableName, RAVEN_TEXT_LIMIT } from './format.ts';
import { PageBlur } from '../../screen/kit/page-blur.ts';
import './ravens-window.css';

const selectRavens = (s: ClientState) => s.ravens;
const selectActive = (s: ClientState) => s.chat.active;

export type RavensLook = 'modern' | 'legacy';

export const IDLE_STATUS = 'Ravens reach other adventurers even when they are away.';

function useRavenDeps(): RavenDeps {
  const dispatch = useDispatch();
  const { sendChat } = useServices();
  return { dispatch, sendChat };
}

/** Sends "/ravens" when the window opens in the realm, or the player enters while it is open. */
export function useInboxOnOpen(open: boolean, active: boolean, deps: RavenDeps): void {
  const wanted = open && active;
  useEffect(() => {
    if (wanted) requestInbox(deps);
    // Only the opening counts: the deps are new each render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [wanted]);
}

function localDateTime(seconds: number | string): string {
  return new Date(Number(seconds) * 1000).toLocaleString();
}

function SentCard({ raven, onAnother, onRemove }: { raven: SentRaven; onAnother: () => void; onRemove: () => void }) {
  const readAt = raven.readAt === undefined || raven.readAt === '' ? undefined : Number(raven.readAt);
  return (
    <li className="ravens-card">
      <div className="ravens-card-head">
        <span>
          To <span className="ravens-name">{raven.to}</span>
        </span>
        <span className="ravens-time">{formatCardTime(raven.time)}</span>
      </div>
      <p className="ravens-text">{raven.text}</p>
      <div className="ravens-card-foot">
        {readAt !== undefined &&
          (readAt > 0 ? (
            <span className="ravens-read" title={`${formatReadAgo(readAt)} (${localDateTime(readAt)})`}>
              ✓ Read
            </span>
          ) : (
            <span className="ravens-unread">Not read yet</span>
          ))}
        <span className="ravens-spacer" />
        <button type="button" className="ravens-btn" onClick={onAnother}>
          Send another
        </button>
        <button type="button" className="ravens-btn" onClick={onRemove}>
          Remove
        </button>
      </div>
    </li>
  );
}

function InboxCard({ raven, canDelete, onReply, onPutAway }: { raven: Raven; canDelete: boolean; onReply: () => void; onPutAway: () => void }) {
  return (
    <li className={`ravens-card${raven.isNew ? ' ravens-card-new' : ''}`}>
      <div className="ravens-card-head">
        <span>
          From <span className="ravens-name">{raven.from}</span>
          {raven.isNew && <span className="ravens-new"> · new</span>}
        </span>
        <span className="ravens-time">{formatCardTime(raven.time)}</span>
      </div>
      <p className="ravens-text">{raven.text}</p>
      <div className="ravens-card-foot">
        <span className="ravens-spacer" />
        {isAnswerableName(raven.from) && (
          <button type="button" className="ravens-btn" onClick={onReply}>
            Reply
          </button>
        )}
        {canDelete && (
          <button type="button" className="ravens-btn" onClick={onPutAway}>
            Put away
          </button>
        )}
      </div>
    </li>
  );
}

export function RavensWindow({ look = 'modern' }: { look?: RavensLook }) {
  const ravens = useSelector(selectRavens);
  const active = useSelector(selectActive);
  const deps = useRavenDeps();
  const [composing, setComposing] = useState(false);
  const [to, setTo] = useState('');
  const [message, setMessage] = useState('');

  useEffect(() => {
    if (!ravens.open) return;
    setTo(ravens.to.trim());
    setComposing(ravens.to !== '');
    setMessage('');
    // Prepared once per opening, from the recipient it was opened for.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ravens.open]);
  useInboxOnOpen(ravens.open, active, deps);

  const close = () => deps.dispatch(ravensClose());
  const composeTo = (name: string) => {
    setTo(name);
    setMessage('');
    setComposing(true);
  };
  const send = () => {
    if (sendRaven(deps, to, message)) {
      setMessage('');
      setComposing(false);
    }
  };
  const someRead = ravens.list.some((r) => !r.isNew);

  return (
    <Modal isOpen={ravens.open} onClose={close} size="lg" scrollBehavior="inside" isCentered>
      <PageBlur px={3} />
      <ModalOverlay bg="var(--p-overlay)" />
      <ModalContent className={`ravens-window ravens-${look}`} borderRadius="14px">
        <ModalHeader className="ravens-title">✉️ Ravens</ModalHeader>
        <ModalCloseButton />
        <ModalBody>
          {!active ? (
            <p className="ravens-faded">Enter the realm with a character to read and send ravens.</p>
          ) : (
            <>
              {composing ? (
                <form
                  className="ravens-compose"
                  onSubmit={(e) => {
                    e.preventDefault();
                    send();
                  }}
                >
                  <div className="ravens-compose-head">Send a raven</div>
                  <input
                    className="ravens-field"
                    placeholder="To (character name)"
                    aria-label="To"
                    value={to}
                    onChange={(e) => setTo(e.target.value)}
                  />
                  <textarea
                    className="ravens-field"
                    rows={3}
                    placeholder="Your message..."
                    aria-label="Message"
                    maxLength={RAVEN_TEXT_LIMIT}
                    value={message}
                    onChange={(e) => setMessage(e.target.value)}
                  />
                  <div className="ravens-compose-foot">
                    <span className="ravens-faded">
                      {message.length} / {RAVEN_TEXT_LIMIT}
                    </span>
                    <span className="ravens-spacer" />
                    <button type="button" className="ravens-btn" onClick={() => setComposing(false)}>
                      Cancel
                    </button>
                    <button type="submit" className="ravens-btn ravens-btn-solid" disabled={!to.trim() || !message.trim()}>
                      Send raven
                    </button>
                  </div>
                </form>
              ) : (
                <div className="ravens-status-row">
                  <span className="ravens-status" role="status">
                    {ravens.result || IDLE_STATUS}
                  </span>
                  <button type="button" className="ravens-btn ravens-btn-solid" onClick={() => composeTo('')}>
                    New raven
                  </button>
                </div>
              )}
              {ravens.caps.sent && (
                <div className="ravens-tabs-row">
                  <div role="tablist" aria-label="Ravens" className="ravens-tabs">
                    {(['in', 'sent'] as const).map((tab) => (
                      <button
                        key={tab}
                        type="button"
                        role="tab"
                        aria-selected={ravens.tab === tab}
                        className={`ravens-pill${ravens.tab === tab ? ' ravens-pill-on' : ''}`}
                        onClick={() => switchRavensTab(deps, tab, ravens.tab, active)}
                      >
                        {tab === 'in' ? 'Inbox' : 'Sent'}
                      </button>
                    ))}
                  </div>
                  {ravens.tab === 'in' && ravens.caps.delete && someRead && (
                    <button type="button" className="ravens-btn" onClick={() => putAwayReadRavens(deps)}>
                      Put away read ravens
                    </button>
                  )}
                </div>
              )}
              {ravens.tab === 'sent' ? (
                !ravens.sentLoaded ? (
                  <p className="ravens-faded">Looking through the ravens you sent…</p>
                ) : ravens.sent.length === 0 ? (
                  <p className="ravens-faded">You haven't sent any ravens yet.</p>
                ) : (
                  <ul className="ravens-list">
                    {ravens.sent.map((r) => (
                      <SentCard key={String(r.id)} raven={r} onAnother={() => composeTo(r.to)} onRemove={() => putAwayRaven(deps, r.id, true)} />
                    ))}
                  </ul>
                )
              ) : !ravens.loaded ? (
                <p className="ravens-faded">The ravens are flying in…</p>
              ) : ravens.list.length === 0 ? (
                <p className="ravens-faded">No ravens yet.</p>
              ) : (
                <ul className="ravens-list">
                  {ravens.list.map((r) => (
                    <InboxCard
                      key={String(r.id)}
                      raven={r}
                      canDelete={ravens.caps.delete}
                      onReply={() => composeTo(r.from)}
                      onPutAway={() => putAwayRaven(deps, r.id, false)}
                    />
                  ))}
                </ul>
              )}
            </>
          )}
        </ModalBody>
        <ModalFooter className="ravens-footer">
          <span className="ravens-faded">Up to 100 ravens a day. Report misuse with /report name reason.</span>
          <button type="button" className="ravens-btn" onClick={close}>
            Close
          </button>
        </ModalFooter>
      </ModalContent>
    </Modal>
  );
}
