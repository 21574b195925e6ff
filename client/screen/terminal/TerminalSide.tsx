import { useDispatch, useSelector } from 'react-redux';
import { describePlayer, ravensOpen, ActionType, type ClientState } from '../../state/index.ts';
import { useServices } from '../kit/services.tsx';
import { PlayerMenu } from '../chat/PlayerMenu.tsx';
import { playerRows } from '../chat/tables.ts';
import { CornerButtons } from '../corner-buttons.tsx';
import { OrderBanner } from '../../realm/deeds/index.ts';
import { openFullMap } from '../../realm/maps/index.ts';
import { otherColour, type TerminalColour } from './colour.ts';

const selectPlayers = (s: ClientState) => s.players;
const selectOrders = (s: ClientState) => s.deeds.orders;
const selectTitles = (s: ClientState) => s.deeds.titles;
const selectUnread = (s: ClientState) => s.ravens.unread;

const own = <T,>(record: Readonly<Record<string, T>>, key: string): T | undefined =>
  Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;

export const TERMINAL_HELP_LINES = [
  '1-8 answer · space first answer',
  'arrows or hjkl/yubn move · . stay',
  'enter chat · esc leave chat',
  'r ravens · d deeds',
] as const;

function WhoList() {
  const players = useSelector(selectPlayers);
  const orders = useSelector(selectOrders);
  const titles = useSelector(selectTitles);
  const { sendExamine } = useServices();
  const rows = playerRows(players);
  return (
    <div className="term-who" role="region" aria-label="Players">
      <div className="term-rule">{`-- who (${rows.length}) --`}</div>
      {rows.map((p) => {
        const d = describePlayer(p.info);
        const tag = own(orders, p.name);
        const title = own(titles, p.name);
        const details = `${d.summary}${d.channel !== null ? ` · ch ${d.channel}` : ''}`;
        return (
          <div key={p.name} className="term-who-row">
            <div className="term-who-main">
              <button type="button" className="term-cmd term-who-name" title="Examine" onClick={() => sendExamine(p.name)}>
                <span className="term-bright">{p.name}</span>
                {tag && (
                  <>
                    <OrderBanner tag={tag} />
                    <span className="term-dim">{` [${tag}]`}</span>
                  </>
                )}
              </button>
              {details !== '' && <span className="term-dim">{` ${details}`}</span>}
              {title && <div className="term-dim term-who-title">{`  ${title}`}</div>}
            </div>
            <span className="term-menu">
              <PlayerMenu name={p.name} />
            </span>
          </div>
        );
      })}
    </div>
  );
}

function Commands({ colour, onColour }: { colour: TerminalColour; onColour: () => void }) {
  const unread = useSelector(selectUnread);
  const dispatch = useDispatch();
  const other = otherColour(colour);
  return (
    <>
      <div className="term-rule">-- commands --</div>
      <div className="term-commands">
        <button type="button" className="term-cmd" onClick={openFullMap}>
          [map]
        </button>{' '}
        <button type="button" className="term-cmd" onClick={() => dispatch(ravensOpen())}>
          {`[ravens${unread > 0 ? ` ${unread}` : ''}]`}
        </button>{' '}
        <button type="button" className="term-cmd" onClick={() => dispatch({ type: ActionType.DEEDS_OPEN })}>
          [deeds]
        </button>{' '}
        <button type="button" className="term-cmd" title={`Switch the screen to ${other}`} onClick={onColour}>
          {`[${other}]`}
        </button>
        <div className="term-icons" role="toolbar" aria-label="Corner">
          <CornerButtons look="terminal" />
        </div>
      </div>
    </>
  );
}

/** The side column: who is in the realm, the commands and the keys. */
export function TerminalSide({ colour, onColour }: { colour: TerminalColour; onColour: () => void }) {
  return (
    <div className="term-side">
      <WhoList />
      <Commands colour={colour} onColour={onColour} />
      <div className="term-help">
        {TERMINAL_HELP_LINES.map((line) => (
          <div key={line}>{line}</div>
        ))}
      </div>
    </div>
  );
}
