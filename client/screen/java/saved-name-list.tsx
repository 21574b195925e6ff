// The saved account names under the applet window's field, drawn in the page. A native
// suggestion list would open as a desktop window of its own, unasked, over "OK" and "Cancel".
import { useState, type KeyboardEvent } from 'react';
import './saved-name-list.css';

export const SAVED_LIST_ID = 'tj-saved-accounts';

/** The saved names that begin with what is typed, letter case ignored; the exact name is no suggestion. */
export function matchingNames(names: readonly string[], typed: string): string[] {
  const start = typed.toLowerCase();
  return names.filter((name) => {
    const lower = name.toLowerCase();
    return lower.startsWith(start) && lower !== start;
  });
}

/**
 * The field's suggestions and the keys that move through them. Down and Up pick a name, Enter
 * puts it in the field (a second Enter sends), Escape lets go of it before it closes the window.
 */
export function useSavedNameList(names: readonly string[], value: string, setValue: (value: string) => void) {
  const matches = matchingNames(names, value);
  const [active, setActive] = useState(-1);
  const [typedAt, setTypedAt] = useState(value);
  // A new text starts the choice afresh.
  if (typedAt !== value) {
    setTypedAt(value);
    setActive(-1);
  }
  const current = active < matches.length ? active : -1;

  const take = (name: string) => {
    setValue(name);
    setActive(-1);
  };

  /** Handles a key of the field; true when the list used it. */
  const onKey = (event: KeyboardEvent<HTMLInputElement>): boolean => {
    if (matches.length === 0) return false;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActive(current === -1 ? (step === 1 ? 0 : matches.length - 1) : (current + step + matches.length) % matches.length);
      return true;
    }
    if (current === -1) return false;
    if (event.key === 'Enter') {
      event.preventDefault();
      take(matches[current]);
      return true;
    }
    if (event.key === 'Escape') {
      event.preventDefault();
      setActive(-1);
      return true;
    }
    return false;
  };

  const optionId = (index: number) => `${SAVED_LIST_ID}-${index}`;
  const fieldProps = {
    role: 'combobox',
    'aria-autocomplete': 'list' as const,
    'aria-expanded': matches.length > 0,
    'aria-controls': SAVED_LIST_ID,
    ...(current >= 0 ? { 'aria-activedescendant': optionId(current) } : {}),
  };

  const list =
    matches.length === 0 ? null : (
      <ul id={SAVED_LIST_ID} className="tj-suggestions" role="listbox" aria-label="Saved accounts">
        {matches.map((name, index) => (
          <li
            key={name}
            id={optionId(index)}
            role="option"
            aria-selected={index === current}
            className="tj-suggestion"
            // The field keeps the focus, so typing and Enter go on where they were.
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => take(name)}
          >
            {name}
          </li>
        ))}
      </ul>
    );

  return { fieldProps, list, onKey };
}
