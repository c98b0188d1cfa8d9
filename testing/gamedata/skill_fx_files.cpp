#include "testing/gamedata/skill_fx_files.h"

#include "testing/gamedata/text_catalogs.h"

namespace qv::testing {
namespace {

template <typename Range>
void writeFloats(std::ostringstream& out, const Range& values) {
    for (float value : values) out << ' ' << value;
}

std::string effectsText(const std::vector<m3::SkillFxEntry>& effects) {
    std::ostringstream out = catalogTextStream();
    for (const m3::SkillFxEntry& entry : effects) {
        out << entry.id;
        writeFloats(out, entry.params);
        out << ' ' << (entry.flag ? 1 : 0) << ' ' << entry.textures.size();
        for (const std::string& texture : entry.textures) out << ' ' << texture;
        out << '\n';
    }
    return out.str();
}

std::string meshEffectsText(const std::vector<m3::MeshFxEntry>& meshEffects) {
    std::ostringstream out = catalogTextStream();
    for (const m3::MeshFxEntry& entry : meshEffects) {
        out << entry.id;
        writeFloats(out, entry.params);
        writeFloats(out, entry.extraParams);
        out << ' ' << (entry.flag ? 1 : 0) << ' ' << entry.source << '\n';
    }
    return out.str();
}

template <typename Entry>
void styleLines(std::ostringstream& out, char kind, const std::vector<Entry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.style == m3::kDefaultFxStyle && !entry.styleFlagA && !entry.styleFlagB) continue;
        out << kind << ' ' << i << ' ' << entry.style << ' ' << (entry.styleFlagA ? 1 : 0) << ' '
            << (entry.styleFlagB ? 1 : 0) << '\n';
    }
}

std::string atlasesText(const std::vector<m3::SkillFxEntry>& effects) {
    std::ostringstream out = catalogTextStream();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const m3::SkillFxEntry& entry = effects[i];
        if (entry.atlasColumns == 1 && entry.atlasRows == 1 && entry.atlasFrames == 1) continue;
        out << i << ' ' << entry.atlasColumns << ' ' << entry.atlasRows << ' ' << entry.atlasFrames << '\n';
    }
    return out.str();
}

std::string particlesText(const std::vector<m3::SourceParticle>& particles) {
    std::ostringstream out = catalogTextStream();
    for (const m3::SourceParticle& particle : particles) {
        for (std::size_t i = 0; i < particle.integers.size(); ++i) out << (i == 0 ? "" : " ") << particle.integers[i];
        writeFloats(out, particle.reals);
        out << ' ' << particle.source << ' ' << particle.colours.size();
        for (std::uint32_t colour : particle.colours) out << ' ' << colour;
        out << '\n';
    }
    return out.str();
}

template <std::size_t N>
std::string floatGroupsText(const std::map<std::int32_t, std::array<float, N>>& groups) {
    std::ostringstream out = catalogTextStream();
    for (const auto& [id, values] : groups) {
        out << id;
        writeFloats(out, values);
        out << '\n';
    }
    return out.str();
}

}  // namespace

DataFiles writeSkillFxFiles(const SkillFxFiles& files, const std::string& folder) {
    DataFiles out;
    out[folder + "catalog.txt"] = effectsText(files.effects);
    out[folder + "meshes.txt"] = meshEffectsText(files.meshEffects);
    std::ostringstream styles = catalogTextStream();
    styleLines(styles, 'P', files.effects);
    styleLines(styles, 'M', files.meshEffects);
    out[folder + "styles.txt"] = styles.str();
    out[folder + "atlases.txt"] = atlasesText(files.effects);
    out[folder + "particles.txt"] = particlesText(files.particles);
    out[folder + "boards.txt"] = floatGroupsText(files.boards);
    out[folder + "part-motion.txt"] = floatGroupsText(files.partMotions);
    out[folder + "ground-boards.txt"] = floatGroupsText(files.groundBoards);
    return out;
}

std::string writeSourceFxMesh(const SourceFxMeshSpec& spec) {
    ByteWriter out;
    out.transform(spec.transform);
    out.count(spec.partCount.value_or(std::int32_t(spec.parts.size())));
    for (const SourceFxPartSpec& part : spec.parts) {
        const std::string mesh = writePmesh(part.mesh) + part.meshTail;
        out.floats(part.origin);
        out.u32(part.storedLength.value_or(std::uint32_t(mesh.size())));
        out.append(mesh);
        out.f32(part.scalar);
        out.u32(part.nameCount.value_or(std::uint32_t(part.names.size())));
        for (const std::string& name : part.names) out.string(name);
    }
    return out.append(spec.tail).take();
}

SourceFxPartSpec sourceFxPart(Vec3 origin, const std::vector<MeshVertexSpec>& corners) {
    std::vector<std::uint16_t> triangles(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) triangles[i] = std::uint16_t(i);
    SourceFxPartSpec part;
    part.origin = origin;
    part.mesh = progressiveMesh(corners, triangles, int(corners.size())).spec;
    part.mesh.name = "fx-part";
    return part;
}

}  // namespace qv::testing
