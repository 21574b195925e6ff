import { describe, expect, it } from 'vitest';
import { Growth, NO_GROWTH, type Attachment } from './growth.ts';

describe('what a store keeps beside its growth', () => {
  const a: Attachment<{ of: string }> = { make: () => ({ of: 'a' }) };
  const b: Attachment<{ of: string }> = { make: () => ({ of: 'b' }) };

  it.each([true, false])('gives each key its own value, made once, however the asks alternate (in place: %s)', (inPlace) => {
    const growth = new Growth(inPlace);
    const first = growth.attached(a);
    // Alternating keys is what a remembered last answer could get wrong.
    const asked = [b, a, a, b, b, a].map((key) => growth.attached(key));
    expect(asked.map((v) => v.of)).toEqual(['b', 'a', 'a', 'b', 'b', 'a']);
    expect(asked[1]).toBe(first);
    expect(asked[4]).toBe(asked[0]);
  });

  it('keeps nothing between two stores, nor outside any store', () => {
    expect(new Growth(true).attached(a)).not.toBe(new Growth(true).attached(a));
    expect(NO_GROWTH.attached(a)).not.toBe(NO_GROWTH.attached(a));
  });
});
