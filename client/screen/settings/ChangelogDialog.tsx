import { useMemo, useRef } from 'react';
import { ModalFrame } from '../kit/ModalFrame.tsx';
import { closeCornerWindow, useCornerWindow } from './corner-windows.ts';
import { markdownElements } from './markdown.tsx';
import history from './changelog.md?raw';
import './settings.css';

function ChangelogWindow({ source }: { source: string }) {
  const body = useMemo(() => markdownElements(source), [source]);
  const top = useRef<HTMLDivElement>(null);
  return (
    <ModalFrame
      isOpen
      onClose={closeCornerWindow}
      title="Changelog"
      size="4xl"
      scrollBehavior="inside"
      initialFocusRef={top}
      contentProps={{ 'data-testid': 'changelog-dialog' }}
    >
      {/* The focus starts here so the history opens at its newest entry, not at a later link. */}
      <div className="changelog-top" tabIndex={-1} ref={top} />
      <div className="changelog-body">{body}</div>
    </ModalFrame>
  );
}

/** The app's change history, newest version first; mounted once in the dialog layer. */
export function ChangelogDialog({ source = history }: { source?: string }) {
  if (useCornerWindow() !== 'changelog') return null;
  return <ChangelogWindow source={source} />;
}
