export interface Slugger {
  /** The text's slug, numbered if it was given out before. */
  next(text: string): string;
  has(slug: string): boolean;
}

export function slugify(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-|-$/g, "");
}

export function createSlugger(): Slugger {
  // Each slug remembers the last number tried for it, so that equal headings don't start over.
  const taken = new Map<string, number>();
  return {
    next(text) {
      const slug = slugify(text);
      if (!slug) return "";
      let number = taken.get(slug) ?? 0;
      let candidate = slug;
      while (taken.has(candidate)) candidate = `${slug}-${++number}`;
      taken.set(candidate, 0).set(slug, number);
      return candidate;
    },
    has: (slug) => taken.has(slug),
  };
}
