import { foldCase, type Span } from "../../base/text";

const FIRST_CHARACTER_BONUS = 8;
const AFTER_SEPARATOR_BONUS = 4;
const ADJACENT_BONUS = 3;
const SEPARATOR = /[\s\-_./\\]/;

export interface FuzzyMatch {
  score: number;
  /** The matched characters of the name as it was given. */
  matches: Span[];
}

function positionBonus(name: string, position: number): number {
  if (position === 0) return FIRST_CHARACTER_BONUS;
  return SEPARATOR.test(name.charAt(position - 1)) ? AFTER_SEPARATOR_BONUS : 0;
}

/** Matches the query's characters greedily, in order. `null` when the name lacks one of them. */
export function fuzzyScore(query: string, name: string): FuzzyMatch | null {
  const { lower, original } = foldCase(name);
  const result: FuzzyMatch = { score: 0, matches: [] };
  let next = 0;
  for (const character of query.toLowerCase()) {
    const at = lower.indexOf(character, next);
    if (at < 0) return null;
    const span = original([at, at + character.length]);
    const isAdjacent = at > 0 && at === next;
    result.score += 1 + positionBonus(name, span[0]) + (isAdjacent ? ADJACENT_BONUS : 0);
    result.matches.push(span);
    next = at + character.length;
  }
  return result;
}
