import { useEffect, useRef } from 'react';
import { useStore } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { appendAnnouncement, StoryAnnouncements } from './story-announcer.ts';
import './story-announcer.css';

/**
 * Whether the page asked for the story to go unannounced: benchmarks set
 * `data-story-announcer="off"` on the root element to measure the story with and without it.
 */
function switchedOff(): boolean {
  return globalThis.document?.documentElement.dataset.storyAnnouncer === 'off';
}

/**
 * The screen's one polite live region for new story lines. The story lists themselves are not
 * live: they rewrite rows in place during a burst, which would flood a screen reader. This reads
 * the store itself and draws nothing visible; at most one announcement a second.
 */
export function StoryAnnouncer({ disabled = false }: { disabled?: boolean }) {
  const store = useStore<ClientState>();
  const region = useRef<HTMLDivElement>(null);
  const off = disabled || switchedOff();
  useEffect(() => {
    const el = region.current;
    if (off || !el) return;
    const announcements = new StoryAnnouncements({
      read: () => store.getState().messages,
      say: (text) => appendAnnouncement(el, text),
    });
    const unsubscribe = store.subscribe(() => announcements.changed());
    return () => {
      unsubscribe();
      announcements.stop();
    };
  }, [store, off]);
  if (off) return null;
  return <div ref={region} className="story-announcer" aria-live="polite" aria-atomic="false" aria-relevant="additions" />;
}
