// The report and duel windows: built with the kit, so only the late dialog layer imports them.
// The player menu and the character sheet raise them by window events.
import { Button, Input, Text } from '@chakra-ui/react';
import { useEffect, useRef, useState } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { ModalFrame } from '../kit/ModalFrame.tsx';
import { useServices } from '../kit/services.tsx';
import { toNumber } from '../character/numbers.ts';

function useRequested(event: 'talvane-duel' | 'talvane-report'): [string | null, () => void] {
  const [name, setName] = useState<string | null>(null);
  useEffect(() => {
    const open = (e: Event) => {
      const detail = (e as CustomEvent<unknown>).detail;
      if (typeof detail === 'string' && detail.trim() !== '') setName(detail.trim());
    };
    window.addEventListener(event, open);
    return () => window.removeEventListener(event, open);
  }, [event]);
  return [name, () => setName(null)];
}

export function ReportDialog() {
  const [name, close] = useRequested('talvane-report');
  const [text, setText] = useState('');
  const field = useRef<HTMLInputElement>(null);
  const { sendChat } = useServices();
  if (name === null) return null;
  const done = () => {
    setText('');
    close();
  };
  const send = () => {
    // A NUL would end the realm's field and the rest would be read as more packets.
    sendChat(`/report ${name} ${text.replaceAll('\0', '').trim()}`.trim());
    done();
  };
  return (
    <ModalFrame
      isOpen
      onClose={done}
      title={`Report ${name}`}
      isCentered
      initialFocusRef={field}
      contentProps={{ className: 'modal-frame report-dialog' }}
      closeText="Cancel"
      footer={
        <Button colorScheme="red" onClick={send}>
          Send Report
        </Button>
      }
    >
      <Text mb={3}>The game staff will review it. You can also block this player so you no longer see their messages.</Text>
      <Input
        ref={field}
        placeholder="What happened?"
        aria-label="What happened?"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
            e.preventDefault();
            send();
          }
        }}
      />
    </ModalFrame>
  );
}

const selectGold = (s: ClientState) => s.character.gold;

/** The wager typed: whole gold, never below nothing. */
export function wagerOf(typed: string): number {
  const n = Math.floor(Number(typed));
  return Number.isFinite(n) && n > 0 ? n : 0;
}

export function DuelDialog() {
  const [name, close] = useRequested('talvane-duel');
  const [typed, setTyped] = useState('');
  const gold = Math.floor(toNumber(useSelector(selectGold)));
  const { sendChat } = useServices();
  const field = useRef<HTMLInputElement>(null);
  // Each challenge starts with no wager.
  useEffect(() => setTyped(''), [name]);
  if (name === null) return null;
  const wager = wagerOf(typed);
  const tooMuch = wager > gold;
  const throwDown = () => {
    if (tooMuch) return;
    sendChat(wager > 0 ? `/duel ${name} ${wager}` : `/duel ${name}`);
    close();
  };
  return (
    <ModalFrame
      isOpen
      onClose={close}
      title={`⚔ Challenge ${name} to a duel`}
      isCentered
      initialFocusRef={field}
      contentProps={{ className: 'modal-frame duel-dialog' }}
      closeText="Cancel"
      footer={
        <Button colorScheme="blue" onClick={throwDown} isDisabled={tooMuch}>
          Throw down the glove
        </Button>
      }
    >
      <Text mb={3}>
        A friendly duel: the loser yields and is helped to their feet, nobody dies. You must be within 3 circles of each other; {name} is asked to
        accept when you next act.
      </Text>
      <Text as="label" htmlFor="duel-wager" display="block" mb={1}>
        Wager (optional, gold): the loser pays the winner.
      </Text>
      <Input
        id="duel-wager"
        ref={field}
        type="number"
        min={0}
        max={gold}
        placeholder="0"
        value={typed}
        onChange={(e) => setTyped(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
            e.preventDefault();
            throwDown();
          }
        }}
      />
      {tooMuch && (
        <Text mt={2} color="var(--p-danger)">
          You only carry {gold.toLocaleString()} gold.
        </Text>
      )}
    </ModalFrame>
  );
}
