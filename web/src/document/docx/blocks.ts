import type { Block, ListItem, Run, Sublist } from "../../host/docx-model";
import type { CalloutMeta } from "../../render/markdown/callouts";
import { headingLevel, type Token } from "../../render/markdown/tokens";
import { type Collector, codeLines, footnoteLabel, inlineRuns, joinLines, textRun } from "./runs";

interface Branch {
  token: Token;
  children: Branch[];
}

/** The flat list of opening and closing tokens as the tree that it describes. */
function toTree(tokens: Token[]): Branch[] {
  const top: Branch[] = [];
  const open: Branch[] = [];
  for (const token of tokens) {
    if (token.nesting === -1) {
      open.pop();
      continue;
    }
    const branch = { token, children: [] };
    (open.at(-1)?.children ?? top).push(branch);
    if (token.nesting === 1) open.push(branch);
  }
  return top;
}

const isOrdered = ({ token }: Branch) => token.type === "ordered_list_open";
const isList = (branch: Branch) => isOrdered(branch) || branch.token.type === "bullet_list_open";

/**
 * The model has one paragraph for a quote, a list item or a footnote. Whatever blocks those hold
 * become lines of that paragraph, so no text is lost and none changes its place.
 */
class BlockBuilder {
  readonly #collector: Collector;

  constructor(collector: Collector) {
    this.#collector = collector;
  }

  blocks(branch: Branch): Block[] {
    const { token, children } = branch;
    switch (token.type) {
      case "heading_open":
        return [{ type: "heading", level: headingLevel(token.tag), runs: this.#runs(children) }];
      case "paragraph_open":
        return [{ type: "paragraph", runs: this.#runs(children) }];
      case "fence":
      case "code_block":
        return [{ type: "code", lang: token.info.trim(), text: token.content }];
      case "math_block":
        return [{ type: "code", lang: "math", text: token.content }];
      case "hr":
        return [{ type: "hr" }];
      case "blockquote_open":
      case "od_callout_open":
        return [{ type: "blockquote", runs: this.#runs([branch]) }];
      case "bullet_list_open":
      case "ordered_list_open":
        return [{ type: "list", ...this.#list(branch) }];
      case "table_open": {
        const [headers = [], ...rows] = this.#tableRows(branch);
        return [{ type: "table", headers, rows }];
      }
      case "footnote_block_open":
        return [{ type: "hr" }, ...children.flatMap((child) => this.blocks(child))];
      case "footnote_open": {
        const label = textRun(`${footnoteLabel(token)} `);
        return [{ type: "paragraph", runs: [label, ...this.#runs(children)] }];
      }
      default:
        return [];
    }
  }

  #runs(branches: Branch[]): Run[] {
    return joinLines(branches.flatMap((branch) => this.#lines(branch)));
  }

  #lines(branch: Branch): Run[][] {
    const { token, children } = branch;
    const inner = () => children.flatMap((child) => this.#lines(child));
    switch (token.type) {
      case "inline":
        return token.hidden ? [] : [inlineRuns(token, this.#collector)];
      case "heading_open":
        return children.map((child) => inlineRuns(child.token, this.#collector, { bold: true }));
      case "fence":
      case "code_block":
      case "math_block":
        return codeLines(token.content);
      case "od_callout_open":
        return [[textRun((token.meta as CalloutMeta).label, { bold: true })], ...inner()];
      case "bullet_list_open":
      case "ordered_list_open":
        return children.map((item, index) => [
          textRun(isOrdered(branch) ? `${index + 1}. ` : "• "),
          ...this.#runs(item.children),
        ]);
      case "table_open":
        return this.#tableRows(branch).map((cells) =>
          cells.flatMap((cell, index) => (index > 0 ? [textRun(" | "), ...cell] : cell)),
        );
      default:
        return inner();
    }
  }

  #list(list: Branch): Sublist {
    return { ordered: isOrdered(list), items: list.children.map((item) => this.#item(item)) };
  }

  /** A sublist is written after its item's text, so only a list that ends the item can be one. */
  #item({ children }: Branch): ListItem {
    const last = children.at(-1);
    if (!last || !isList(last)) return { runs: this.#runs(children) };
    return { runs: this.#runs(children.slice(0, -1)), sublist: this.#list(last) };
  }

  #tableRows(table: Branch): Run[][][] {
    const rows = table.children.flatMap((section) => section.children);
    return rows.map((row) => row.children.map((cell) => this.#runs(cell.children)));
  }
}

export function buildBlocks(tokens: Token[], collector: Collector): Block[] {
  const builder = new BlockBuilder(collector);
  return toTree(tokens).flatMap((branch) => builder.blocks(branch));
}
