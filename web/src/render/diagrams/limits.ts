// What the diagram library would take too long to draw: it steps through a Gantt chart day by day,
// and lays out a sequence in one go, holding the page all the while.

/** A century, far beyond any plan, and drawn in well under a second. */
export const LONGEST_GANTT_DAYS = 36_525;

/** Some 0.8 ms a message: a thousand held the page for 0.8 s, three thousand for 2.8 s. */
export const MOST_SEQUENCE_MESSAGES = 1000;

/** A message is a line with an arrow between two participants. */
const MESSAGE = /^\s*[^%\s].*?(?:-{1,2}(?:>>|>|x|\))|<<-{1,2}>>)/;

const DAYS_PER_UNIT: Record<string, number> = { d: 1, w: 7, M: 30.44, y: 365.25 };
const DURATION = /(?:^|[\s,:])(\d+(?:\.\d+)?)(d|w|M|y)\b/g;
const DATE = /\b(\d{4,})-(\d{2})-(\d{2})\b/g;

/** The line that names the kind of diagram, after its settings and comments. */
function firstStatement(source: string): string {
  const lines = source.replace(/^\s*---\n[\s\S]*?\n---\n/, "").split("\n");
  return lines.map((line) => line.trim()).find((line) => line && !line.startsWith("%%")) ?? "";
}

/** The days from the earliest date in the chart to the latest, with every duration on top. */
export function ganttDays(source: string): number {
  let durations = 0;
  for (const [, amount = "0", unit = "d"] of source.matchAll(DURATION)) {
    durations += Number(amount) * (DAYS_PER_UNIT[unit] ?? 1);
  }
  const times = Array.from(source.matchAll(DATE), ([, year, month, day]) =>
    Date.UTC(Number(year), Number(month) - 1, Number(day)),
  );
  const first = times.reduce((least, time) => Math.min(least, time), Number.POSITIVE_INFINITY);
  const last = times.reduce((most, time) => Math.max(most, time), Number.NEGATIVE_INFINITY);
  const span = times.length > 1 ? (last - first) / 86_400_000 : 0;
  return Math.round(durations + span);
}

export function sequenceMessages(source: string): number {
  return source.split("\n").filter((line) => MESSAGE.test(line)).length;
}

const refusal = (what: string) => `Diagram too large to draw (${what}) — showing source`;

/** Why a diagram isn't drawn, or nothing when it can be. */
export function tooLargeToDraw(source: string): string | null {
  const kind = firstStatement(source);
  if (/^gantt\b/.test(kind)) {
    const days = ganttDays(source);
    return days > LONGEST_GANTT_DAYS
      ? refusal(`a chart of ${days.toLocaleString("en")} days`)
      : null;
  }
  if (/^sequenceDiagram\b/.test(kind)) {
    const messages = sequenceMessages(source);
    if (messages <= MOST_SEQUENCE_MESSAGES) return null;
    return refusal(`a sequence of ${messages.toLocaleString("en")} messages`);
  }
  return null;
}
