import { Button, Text } from '@chakra-ui/react';
import { useDispatch, useSelector } from 'react-redux';
import { Protocol } from '../../link/index.ts';
import { ModalFrame } from '../kit/ModalFrame.tsx';
import { getOpenPage, setOpenPage } from './store-readers.ts';

/** Only web builds show the page here; the desktop hands it to the user's browser instead. */
export function showsPagesInside(clientVersion: string): boolean {
  return clientVersion.startsWith('web-') || clientVersion.startsWith('dev');
}

/** "Your page is ready": a page the realm made for this player, opened once in a new window. */
export function OpenPageDialog({ clientVersion = Protocol.clientVersion }: { clientVersion?: string }) {
  const page = useSelector(getOpenPage);
  const dispatch = useDispatch();
  if (!page || !showsPagesInside(clientVersion)) return null;
  const forget = () => dispatch(setOpenPage(undefined));
  const open = () => {
    window.open(page, '_blank', 'noopener,noreferrer');
    forget();
  };
  return (
    <ModalFrame isOpen onClose={forget} isCentered title="Your page is ready">
      <Text mb={4}>It opens in a new window, once, within five minutes.</Text>
      <Button colorScheme="green" onClick={open} autoFocus>
        Open the page
      </Button>
    </ModalFrame>
  );
}
