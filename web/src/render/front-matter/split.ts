import { CORE_SCHEMA, load } from "js-yaml";
import { isRecord } from "../../base/settings";

export interface FrontMatterSplit {
  data: Record<string, unknown> | null;
  /** The text after the front matter. */
  body: string;
  /** Why the front matter is unusable. */
  error: string | null;
}

// Two fences in a row are two rules, not the start of a block that ends at some later rule.
const FRONT_MATTER = /^---\r?\n(?!---\r?\n)([\s\S]*?)\r?\n---\r?\n?/;

const DEEPEST_NESTING = 100;
const ALIAS_ALLOWANCE = 100_000;

/** Aliases can make a few lines stand for endless data, which nothing could show. */
function assertFinite(data: unknown, sourceLength: number): void {
  let budget = 2 * sourceLength + ALIAS_ALLOWANCE;
  const visit = (value: unknown, depth: number): void => {
    budget -= typeof value === "string" ? value.length + 1 : 1;
    if (budget < 0 || depth > DEEPEST_NESTING) {
      throw new Error("Front-matter is circular, nested too deeply or expands too far");
    }
    if (typeof value !== "object" || value === null) return;
    const members = Array.isArray(value) ? value : Object.entries(value).flat();
    for (const member of members) visit(member, depth + 1);
  };
  visit(data, 0);
}

function parseYaml(yaml: string): FrontMatterSplit["data"] {
  const data = load(yaml, { schema: CORE_SCHEMA }) ?? null;
  if (data === null) return null;
  if (!isRecord(data)) throw new Error("Front-matter must be a mapping (key: value)");
  assertFinite(data, yaml.length);
  return data;
}

const withoutMark = (content: string) =>
  content.startsWith("\ufeff") ? content.slice(1) : content;

/** Where the front matter ends in the text, a byte-order mark counted: 0 when there is none. */
export function frontMatterEnd(content: string): number {
  const text = withoutMark(content);
  const block = FRONT_MATTER.exec(text)?.[0];
  return block ? content.length - text.length + block.length : 0;
}

export function splitFrontMatter(content = ""): FrontMatterSplit {
  const text = withoutMark(content);
  const [block, yaml = ""] = FRONT_MATTER.exec(text) ?? [];
  if (!block) return { data: null, body: text, error: null };

  const body = text.slice(block.length);
  try {
    return { data: parseYaml(yaml), body, error: null };
  } catch (error) {
    return { data: null, body, error: (error instanceof Error && error.message) || "Invalid YAML" };
  }
}
