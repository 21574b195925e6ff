import {
  Button,
  Flex,
  Modal,
  ModalBody,
  ModalContent,
  ModalFooter,
  ModalHeader,
  ModalOverlay,
  type ModalProps,
} from '@chakra-ui/react';
import type { ReactNode } from 'react';

type KitModalOptions = Omit<ModalProps, 'isOpen' | 'onClose' | 'children' | 'closeOnEsc' | 'closeOnOverlayClick'>;

export interface ModalFrameProps extends KitModalOptions {
  isOpen: boolean;
  onClose: () => void;
  title?: ReactNode;
  children?: ReactNode;
  onSave?: () => void;
  saveText?: string;
  closeText?: string;
  footer?: ReactNode;
  /** When false the player cannot dismiss it: no close button, Escape and backdrop do nothing. */
  allowClose?: boolean;
  /** A click on the backdrop closes it (only where closing is allowed at all). */
  closeOnOverlayClick?: boolean;
  /** Extra props for the dialog box (test ids, classes). */
  contentProps?: Record<string, unknown>;
  /** Extra props for the body: a body that scrolls with nothing to focus in it takes a tab stop. */
  bodyProps?: Record<string, unknown>;
}

/** The generic modal of the game's dialogs and of Settings. */
export function ModalFrame({
  isOpen,
  onClose,
  title,
  children,
  onSave,
  saveText = 'Save',
  closeText = 'Close',
  footer,
  allowClose = true,
  closeOnOverlayClick = true,
  contentProps,
  bodyProps,
  ...modalOptions
}: ModalFrameProps) {
  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      closeOnEsc={allowClose}
      closeOnOverlayClick={allowClose && closeOnOverlayClick}
      {...modalOptions}
    >
      <ModalOverlay bg="var(--p-overlay)" />
      <ModalContent className="modal-frame" {...contentProps}>
        {title !== undefined && title !== '' && <ModalHeader>{title}</ModalHeader>}
        <ModalBody {...bodyProps}>{children}</ModalBody>
        {(footer || allowClose || onSave) && (
          <ModalFooter flexDirection="column" alignItems="flex-end" gap={2}>
            {footer}
            {(allowClose || onSave) && (
              <Flex wrap="wrap" gap={2} justify="flex-end">
                {allowClose && (
                  <Button variant="outline" onClick={onClose}>
                    {closeText}
                  </Button>
                )}
                {onSave && (
                  <Button colorScheme="blue" onClick={onSave}>
                    {saveText}
                  </Button>
                )}
              </Flex>
            )}
          </ModalFooter>
        )}
      </ModalContent>
    </Modal>
  );
}
