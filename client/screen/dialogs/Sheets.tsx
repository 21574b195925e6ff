import { Button, Table, Tbody, Td, Th, Thead, Tr } from '@chakra-ui/react';
import { Fragment } from 'react';
import { useDispatch, useStore } from 'react-redux';
import { ModalFrame } from '../kit/ModalFrame.tsx';
import { ravensOpen, type ClientState } from '../../state/index.ts';
import { nameInTitle } from '../../realm/ravens/index.ts';
import { useDialogActions } from './use-dialog.ts';
import { NO_ENTRY, listLines, scoreboardData } from './store-readers.ts';

/** A sheet line split at its first colon: the label with its colon, and the rest. */
export function splitSheetLine(line: string): [string, string] {
  const at = line.indexOf(':');
  if (at < 0) return [line.trim(), ''];
  return [`${line.slice(0, at).trim()}:`, line.slice(at + 1)];
}

/** The examination sheet as a two-column table (legacy style). */
export function ExamineTable({ data }: { data: unknown }) {
  const { close } = useDialogActions();
  const [title = '', ...rest] = listLines(data);
  return (
    <ModalFrame isOpen onClose={close} title={title} size="2xl" scrollBehavior="inside">
      <Table size="sm" className="examine-table sheet-table">
        <Tbody>
          {rest.map((line, i) => {
            const [label, value] = splitSheetLine(line);
            return (
              <Tr key={i}>
                <Td fontWeight="bold" whiteSpace="nowrap">
                  {label}
                </Td>
                <Td>{value}</Td>
              </Tr>
            );
          })}
        </Tbody>
      </Table>
    </ModalFrame>
  );
}

/** One page of the scoreboard, with paging buttons. */
export function ScoreboardDialog({ data, legacy }: { data: unknown; legacy: boolean }) {
  const { close, services } = useDialogActions();
  const { records, start } = scoreboardData(data);
  const atEnd = records.some((r) => r.includes(NO_ENTRY));
  const shown = records.filter((r) => !r.includes(NO_ENTRY));
  const onClose = () => {
    services.scoreboard.clear();
    close();
  };
  const footer = (
    <div className="scoreboard-paging">
      <Button variant="outline" leftIcon={<span aria-hidden="true">←</span>} visibility={start === 0 ? 'hidden' : 'visible'} onClick={() => services.scoreboard.prev()}>
        Prev
      </Button>
      {!atEnd && (
        <Button variant="outline" rightIcon={<span aria-hidden="true">→</span>} onClick={() => services.scoreboard.next()}>
          Next
        </Button>
      )}
    </div>
  );
  return (
    <ModalFrame isOpen onClose={onClose} title="Scoreboard" size="3xl" scrollBehavior="inside" footer={footer}>
      <Table size="sm" variant="striped" className={legacy ? 'scoreboard-table' : 'scoreboard-table scoreboard-dark'}>
        <Tbody>
          {shown.map((record, i) => (
            <Tr key={i}>
              <Td fontFamily="monospace" whiteSpace="pre">
                {record}
              </Td>
            </Tr>
          ))}
        </Tbody>
      </Table>
    </ModalFrame>
  );
}

type InfoRow = [label: string, value: (d: string[]) => string] | null;

const at = (i: number) => (d: string[]) => d[i] ?? '';

// The 42 fields after the name, in the order the realm sends them.
const F = {
  location: 1, account: 2, network: 3, channel: 4, level: 5, experience: 6, nextLevelAt: 7,
  energy: 8, baseEnergy: 9, shield: 10, strength: 11, baseStrength: 12, sword: 13,
  quickness: 14, baseQuickness: 15, quicksilver: 16, brains: 17, magicLevel: 18, mana: 19,
  gender: 20, poison: 21, sin: 22, lives: 23, gold: 24, gems: 25, holyWater: 26, amulets: 27,
  charms: 28, tokens: 29, stavesCrowns: 30, virgin: 31, blessing: 32, palantir: 33, ring: 34,
  staffOfIstari: 35, cloaked: 36, blind: 37, age: 38, degenerated: 39, playedFor: 40,
  loadedOn: 41, createdOn: 42,
} as const;

const PLAYER_INFO_ROWS: InfoRow[] = [
  ['Location:', at(F.location)],
  null,
  ['Account:', at(F.account)],
  ['Network:', at(F.network)],
  ['Channel:', at(F.channel)],
  null,
  ['Level:', at(F.level)],
  ['Experience:', at(F.experience)],
  ['Next Level At:', at(F.nextLevelAt)],
  null,
  ['Energy:', (d) => `${at(F.energy)(d)} / (${at(F.baseEnergy)(d)} + ${at(F.shield)(d)} shield)`],
  ['Strength:', (d) => `${at(F.strength)(d)} / (${at(F.baseStrength)(d)} + ${at(F.sword)(d)} sword)`],
  ['Quickness:', (d) => `${at(F.quickness)(d)} / (${at(F.baseQuickness)(d)} + ${at(F.quicksilver)(d)} quicksilver)`],
  ['Brains:', at(F.brains)],
  ['Magic Level:', at(F.magicLevel)],
  ['Mana:', at(F.mana)],
  ['Gender:', at(F.gender)],
  ['Poison:', at(F.poison)],
  ['Sin:', at(F.sin)],
  ['Lives:', at(F.lives)],
  null,
  ['Gold:', at(F.gold)],
  ['Gems:', at(F.gems)],
  ['Holy Water:', at(F.holyWater)],
  ['Amulets:', at(F.amulets)],
  ['Charms:', at(F.charms)],
  ['Tokens:', at(F.tokens)],
  ['Staves/Crowns:', at(F.stavesCrowns)],
  ['Virgin:', at(F.virgin)],
  ['Blessing:', at(F.blessing)],
  ['Palantir:', at(F.palantir)],
  ['Ring:', at(F.ring)],
  ['Staff Of Istari:', at(F.staffOfIstari)],
  null,
  ['Cloaked:', at(F.cloaked)],
  ['Blind:', at(F.blind)],
  ['Age:', at(F.age)],
  ['Degenerated:', at(F.degenerated)],
  ['Played For:', at(F.playedFor)],
  ['Loaded On:', at(F.loadedOn)],
  ['Created On:', at(F.createdOn)],
];

function LabelledRows({ rows, data }: { rows: InfoRow[]; data: string[] }) {
  return (
    <>
      {rows.map((row, i) =>
        row ? (
          <Tr key={i}>
            <Td fontWeight="bold" whiteSpace="nowrap">
              {row[0]}
            </Td>
            <Td>{row[1](data)}</Td>
          </Tr>
        ) : (
          <Tr key={i} className="sheet-gap" aria-hidden="true">
            <Td colSpan={2} py={1} />
          </Tr>
        ),
      )}
    </>
  );
}

/** What the realm knows of a player. */
export function PlayerInfoSheet({ data }: { data: unknown }) {
  const { close } = useDialogActions();
  const d = listLines(data);
  const dispatch = useDispatch();
  const store = useStore<ClientState>();
  const sendRaven = () => {
    const name = nameInTitle(d[0] ?? '', store.getState().players.map((p) => p.name));
    close();
    dispatch(ravensOpen(name));
  };
  return (
    <ModalFrame
      isOpen
      onClose={close}
      title={d[0] ?? ''}
      size="2xl"
      scrollBehavior="inside"
      footer={
        <Button variant="outline" onClick={sendRaven}>
          Send a raven
        </Button>
      }
    >
      <Table size="sm" className="player-info sheet-table">
        <Tbody>
          <LabelledRows rows={PLAYER_INFO_ROWS} data={d} />
        </Tbody>
      </Table>
    </ModalFrame>
  );
}

const CONNECTION_TABLES: readonly [string, readonly [string, number][]][] = [
  ['Character Information', [['Modified Name:', 0], ['Name:', 1], ['Faithful:', 2], ['Parent Account:', 3], ['Parent Network:', 4], ['Mute Count:', 5]]],
  ['Account Information', [['Account:', 6], ['E-Mail:', 7], ['Parent Network:', 8]]],
  ['Connection Information', [['IP Address:', 9], ['Network:', 10], ['Machine ID:', 11], ['Connected On:', 12]]],
];

/** Who is behind a character, for the realm's staff. */
export function ConnectionDetailsSheet({ data }: { data: unknown }) {
  const { close } = useDialogActions();
  const d = listLines(data);
  return (
    <ModalFrame isOpen onClose={close} title={d[0] ?? ''} size="2xl" scrollBehavior="inside">
      {CONNECTION_TABLES.map(([heading, rows]) => (
        <Fragment key={heading}>
          <Table size="sm" variant="striped" mb={4} className="sheet-table">
            <Thead>
              <Tr>
                <Th colSpan={2} textAlign="center">
                  {heading}
                </Th>
              </Tr>
            </Thead>
            <Tbody>
              {rows.map(([label, i]) => (
                <Tr key={label}>
                  <Td fontWeight="bold" whiteSpace="nowrap">
                    {label}
                  </Td>
                  <Td>{d[i] ?? ''}</Td>
                </Tr>
              ))}
            </Tbody>
          </Table>
        </Fragment>
      ))}
    </ModalFrame>
  );
}
