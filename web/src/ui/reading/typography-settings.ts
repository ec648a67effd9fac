import { clamp } from "../../base/math";

const PRESETS = {
  cozy: { size: 15, lineHeight: 1.45, width: "60ch" },
  normal: { size: 18, lineHeight: 1.6, width: "72ch" },
  spacious: { size: 20, lineHeight: 1.7, width: "84ch" },
};

const FAMILIES = {
  serif: '"New York", "Iowan Old Style", Georgia, ui-serif, serif',
  sans: '"SF Pro", "Segoe UI Variable", "Segoe UI", ui-sans-serif, system-ui, sans-serif',
};

const STEP = 2;
export const LARGEST_DELTA = 6;

export interface TypographySettings {
  preset: keyof typeof PRESETS;
  family: keyof typeof FAMILIES;
  /** Pixels added to the preset's text size. */
  delta: number;
}

function isKeyOf<Table extends object>(table: Table, key: unknown): key is keyof Table {
  return typeof key === "string" && Object.hasOwn(table, key);
}

/** Each field that is missing or makes no sense takes its default. */
export function typographyFrom(
  fields: {
    [Field in keyof TypographySettings]?: unknown;
  },
): TypographySettings {
  const { preset, family, delta } = fields;
  return {
    preset: isKeyOf(PRESETS, preset) ? preset : "normal",
    family: isKeyOf(FAMILIES, family) ? family : "serif",
    delta: Number.isInteger(delta) ? clamp(Number(delta), -LARGEST_DELTA, LARGEST_DELTA) : 0,
  };
}

/** A step that would leave the range is ignored. */
export function steppedDelta(delta: number, direction: number): number {
  const stepped = delta + direction * STEP;
  return Math.abs(stepped) <= LARGEST_DELTA ? stepped : delta;
}

export function readingVariables({ preset, family, delta }: TypographySettings) {
  const { size, lineHeight, width } = PRESETS[preset];
  return {
    "--reading-font-family": FAMILIES[family],
    "--reading-font-size": `${size + delta}px`,
    "--reading-line-height": String(lineHeight),
    "--reading-width": width,
  };
}
