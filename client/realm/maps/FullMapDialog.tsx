// The large map, in the late dialog layer: it opens on the full-map window event.
import { Modal, ModalBody, ModalCloseButton, ModalContent, ModalFooter, ModalHeader, ModalOverlay } from '@chakra-ui/react';
import { useEffect, useState } from 'react';
import { PageBlur } from '../../screen/kit/page-blur.ts';
import { MapView, mapTitle } from './MapView.tsx';
import { FULL_MAP_EVENT } from './open-full-map.ts';
import { useMapPosition } from './position.ts';

export function FullMapDialog() {
  const [open, setOpen] = useState(false);
  const { region } = useMapPosition();
  useEffect(() => {
    const show = () => setOpen(true);
    globalThis.addEventListener(FULL_MAP_EVENT, show);
    return () => globalThis.removeEventListener(FULL_MAP_EVENT, show);
  }, []);
  const close = () => setOpen(false);
  return (
    <Modal isOpen={open} onClose={close} size="3xl" isCentered scrollBehavior="inside">
      <PageBlur px={3} />
      <ModalOverlay bg="var(--p-overlay)" />
      <ModalContent className="full-map" bg="var(--p-panel)" color="var(--p-parch)" maxW="min(760px, 96vw)">
        <ModalHeader className="full-map-title">{mapTitle(region)}</ModalHeader>
        <ModalCloseButton />
        <ModalBody>{open && <MapView large />}</ModalBody>
        <ModalFooter className="full-map-foot">
          <span>
            Hover or tap anywhere to see its land{region === 0 ? ', coordinates and nearest post' : ' and coordinates'}. Only your own position is shown.
          </span>
          <button type="button" className="map-small-btn" onClick={close}>
            Close
          </button>
        </ModalFooter>
      </ModalContent>
    </Modal>
  );
}
