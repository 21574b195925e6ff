import { describe, expect, it } from 'vitest';
import { act, render } from '@testing-library/react';
import { updateCharacter, updateSettings } from '../../state/index.ts';
import { renderScreen } from '../testing.tsx';
import { StatBar } from './StatBar.tsx';
import { JavaBar } from './JavaStatus.tsx';
import { HeroBody, JavaStatus, LegacyStats, TreasureBody } from './index.ts';

const numbersOf = (el: HTMLElement) => el.querySelector('.hero-stat-numbers')?.textContent;
const fillOf = (el: HTMLElement, selector: string) => (el.querySelector(selector) as HTMLElement).style.width;

describe('modern statistic bar', () => {
  it('draws an empty bar for a maximum of 0', () => {
    const { container } = render(<StatBar label="Mana" glyph="ra-fairy-wand" value="0" maximum="0" colour="#8561db" />);
    expect(numbersOf(container)).toBe('0 / 0');
    expect(fillOf(container, '.hero-stat-fill')).toBe('0%');
  });

  it.each([
    [false, `${(1500).toLocaleString()} / ${(1500).toLocaleString()}  +300`],
    [true, '1.5K / 1.5K  +300'],
  ])('a force field shows as the extra, striped, with its tooltip (compact %s)', (compact, text) => {
    const { container } = render(
      <StatBar label="Energy" glyph="ra-hearts" value="1500" maximum="1500" extra={300} colour="#cc3d38" compact={compact} />,
    );
    expect(numbersOf(container)).toBe(text);
    const track = container.querySelector('.hero-stat-track') as HTMLElement;
    expect(track.classList.contains('hero-stat-field')).toBe(true);
    expect(track.title).toBe('Force field: 300');
    expect(fillOf(container, '.hero-stat-fill')).toBe('100%');
  });
});

describe('java bar', () => {
  it('never draws the force field wider than its box', () => {
    const { container } = render(<JavaBar value={10} maximum={100} field={400} />);
    expect(fillOf(container, '.tj-bar-field')).toBe('100%');
  });
  it('draws nothing for a maximum of 0', () => {
    const { container } = render(<JavaBar value={10} maximum={0} />);
    expect(fillOf(container, '.tj-bar-fill')).toBe('calc(0% - 0px)');
  });
});

describe('hero and treasure', () => {
  it('shows the name, level, place and "Adventurer" before a name is known', () => {
    const { store, container } = renderScreen(<HeroBody />);
    expect(container.querySelector('.hero-name')?.textContent).toBe('Adventurer');
    expect(container.querySelector('.hero-place')).toBeNull();
    act(() => void store.dispatch(updateCharacter({ name: 'Bob', level: '12', location: 'Bree', x: '3', y: '-4' })));
    expect(container.querySelector('.hero-name')?.textContent).toBe('Bob');
    expect(container.querySelector('.hero-level')?.textContent).toBe('Lv 12');
    expect(container.querySelector('.hero-place')?.textContent).toBe(' Bree (3, -4)');
  });

  it('shows the isle goods, coats, poison, sin and the quest where they apply', () => {
    const { store, container } = renderScreen(<TreasureBody />);
    const labels = () => [...container.querySelectorAll('.treasure-label')].map((e) => e.textContent);
    expect(labels()).toEqual(['Gold', 'Gems', 'Shield', 'Sword', 'Quicksilver', 'Experience', 'Amulets', 'Charms']);
    act(() => void store.dispatch(updateCharacter({ location: 'Tavrobel', mithril: '4', coats: '1', sin: '0.5', poison: '', questLine: 'none', crown: 'Yes' })));
    expect(labels()).toEqual([
      'Mithril', 'Lembas', 'Shield (1 mithril coat)', 'Sword', 'Quicksilver', 'Experience', 'Amulets', 'Charms', 'Athelas', 'Phial', 'Poison', 'Sin',
    ]);
    const values = [...container.querySelectorAll('.treasure-value')].map((e) => e.textContent);
    expect(values.slice(-2)).toEqual(['-', '0.5000']);
    expect(container.querySelector('.treasure-quest')?.getAttribute('title')).toBe('Quest: none (take one at a Quest Center; /quests shows it)');
    expect(container.querySelector('[aria-label="Crown: carried"]')).not.toBeNull();
    expect(container.querySelector('[aria-label="Ring: none"]')).not.toBeNull();
  });
});

describe('legacy statistics', () => {
  it('names equipment pictures by the carried rule, never by the value as sent', () => {
    const { store, container } = renderScreen(<LegacyStats />);
    act(() => void store.dispatch(updateCharacter({ crown: 'crown.0.png', ring: 'Yes', cloak: '../../x', blessing: '1' })));
    const sources = [...container.querySelectorAll('.equipment img')].map((e) => e.getAttribute('src'));
    expect(sources).toEqual([
      'images/modern/equipment/cloak.No.png',
      'images/modern/equipment/blessing.Yes.png',
      'images/modern/equipment/crown.No.png',
      'images/modern/equipment/palantir.No.png',
      'images/modern/equipment/ring.Yes.png',
      'images/modern/equipment/virgin.No.png',
    ]);
    act(() => void store.dispatch(updateSettings({ ...store.getState().settings, equipmentIcons: 'classic' })));
    expect(container.querySelector('.equipment img')?.getAttribute('src')).toBe('images/classic/equipment/cloak.No.gif');
  });

  it('keeps a bar with maximum 0 empty and shows the force field beside the value', () => {
    const { store, container } = renderScreen(<LegacyStats />);
    act(() => void store.dispatch(updateCharacter({ energy: '0', maxEnergy: '0', strength: '5', maxStrength: '10' })));
    const fills = container.querySelectorAll<HTMLElement>('.legacy-bar-fill');
    expect(fills[0].style.width).toBe('0%');
    expect(fills[0].classList.contains('legacy-bar-green')).toBe(false);
    expect(fills[1].classList.contains('legacy-bar-orange')).toBe(true);
    act(() => void store.dispatch(updateCharacter({ energy: '40', maxEnergy: '50', forceField: 12 })));
    expect(container.querySelector('.legacy-bar-text')?.textContent).toBe('40 (12)');
    expect(container.querySelector('.legacy-bar-fill')?.classList.contains('legacy-bar-field')).toBe(true);
  });

  it('greets before a place is known and names the place after', () => {
    const { store, container } = renderScreen(<LegacyStats />);
    expect(container.querySelector('.character-location')?.textContent).toBe('Welcome to Talvane!');
    act(() => void store.dispatch(updateCharacter({ location: 'Bree', x: '1', y: '2' })));
    expect(container.querySelector('.character-location')?.textContent).toBe('Character starts at:(1, 2)');
    act(() => void store.dispatch(updateCharacter({ name: 'Bob' })));
    expect(container.querySelector('.character-location b')?.textContent).toBe('Bob is in Bree');
  });
});

describe('java status', () => {
  it('rounds numbers down and accepts true for a relic', () => {
    const { store, container } = renderScreen(<JavaStatus />);
    expect(container.querySelector('.tj-title')?.textContent).toBe('Welcome to Talvane v4!');
    act(() => void store.dispatch(updateCharacter({ name: 'Bob', location: 'Bree', x: '1', y: '2', gold: '1234.9', ring: true as unknown as string })));
    expect(container.querySelector('.tj-title')?.textContent).toBe('Bob is in Bree( 1 , 2 )');
    expect(container.querySelectorAll('.tj-good')[1].textContent).toBe(` ${(1234).toLocaleString()}`);
    expect(container.querySelector('img[alt="Ring: yes"]')).not.toBeNull();
  });
});
