import type { MermaidConfig } from "mermaid";

/** How the diagrams are drawn for one or more of the page's themes. */
export interface DiagramLook {
  readonly config: MermaidConfig;
  /** The page colour that the diagram is drawn for, which it keeps wherever it is shown alone. */
  readonly ground: string;
  /** Mends what the library draws in fixed colours that this look's background would swallow. */
  readonly mend?: (diagram: DocumentFragment) => void;
}

/** The dark look's lines, and its text on the page. */
const INK = "#d3d3d3";
/** The dark look's text on its coloured fills. */
const LABEL = "#f0f0f0";

// Mid tones that a dark page doesn't swallow, and that labels stand out on at 4.5 : 1 or more.
const DARK_SCALE = [
  "#1f5fa8",
  "#237a44",
  "#8a6212",
  "#6344a8",
  "#a1343e",
  "#1d6f78",
  "#94437a",
  "#56606e",
  "#2f6f96",
  "#6f6a1e",
  "#8a5230",
  "#3f7a32",
];

/** C4 draws its relations and boundaries in fixed dark greys, as on paper. */
const FIXED_DARK_INKS = new Set(["#444444", "black", "#000000"]);

function mendDarkDrawing(diagram: DocumentFragment): void {
  for (const flow of diagram.querySelectorAll<SVGElement>(
    '[aria-roledescription="sankey"] .link',
  )) {
    // Multiplied onto a dark page, a flow is as dark as the page.
    flow.style.mixBlendMode = "screen";
  }
  for (const element of diagram.querySelectorAll('[aria-roledescription="c4"] *')) {
    for (const name of ["fill", "stroke"]) {
      const value = element.getAttribute(name)?.toLowerCase();
      if (value && FIXED_DARK_INKS.has(value)) element.setAttribute(name, INK);
    }
  }
}

/** The library's names for the colours of a scale, numbered from 0: `cScale0`, `cScale1`, … */
function numbered(name: string, colours: string[]): Record<string, string> {
  return Object.fromEntries(colours.map((colour, index) => [`${name}${index}`, colour]));
}

function darkLook(background: string): DiagramLook {
  // Branches, and a mind map's centre, take the first eight.
  const branches = DARK_SCALE.slice(0, 8);
  const labels = (count: number) => Array<string>(count).fill(LABEL);
  return {
    ground: background,
    config: {
      theme: "dark",
      themeVariables: {
        background,
        ...numbered("cScale", DARK_SCALE),
        ...numbered("cScaleLabel", labels(DARK_SCALE.length)),
        ...numbered("git", branches),
        ...numbered("gitBranchLabel", labels(branches.length)),
        pieSectionTextColor: LABEL,
        pieOpacity: "1",
        pieStrokeColor: background,
        pieOuterStrokeColor: INK,
        treeView: { labelColor: INK, lineColor: INK },
      },
    },
    mend: mendDarkDrawing,
  };
}

// A chart's own white ground would stand out on sepia.
const LIGHT: DiagramLook = {
  ground: "#ffffff",
  config: { theme: "default", themeVariables: { xyChart: { backgroundColor: "transparent" } } },
};

const LOOKS: Record<string, DiagramLook> = {
  light: LIGHT,
  sepia: LIGHT,
  dark: darkLook("#0d1117"),
  black: darkLook("#000000"),
};

/** Paper is white, whatever the screen shows. */
export const PAPER_THEME = "light";

/** The look for a theme of the page, by default the one it shows. */
export function diagramLook(theme = document.documentElement.dataset.theme): DiagramLook {
  return LOOKS[theme ?? ""] ?? LIGHT;
}
